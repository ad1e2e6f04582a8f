#!/usr/bin/env python3
"""The package's copyright file read as a machine-readable one (DEP-5, copyright-format 1.0):
a header paragraph with Format, Files paragraphs each with Copyright and License, every licence
they name given its text once in a paragraph of its own, and no field the format does not know.
The root's LICENSE is the same text.
    copyright.py COPYRIGHT LICENSE"""
import re
import sys

FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
HEADER = {"Format", "Upstream-Name", "Upstream-Contact", "Source", "Disclaimer", "Comment",
          "License", "Copyright", "Files-Excluded"}
FILES = {"Files", "Copyright", "License", "Comment"}
LICENSE = {"License", "Comment"}


def paragraphs(text):
    """Each paragraph as an ordered list of (field, first line, continuation lines)."""
    found = []
    for block in re.split(r"\n\s*\n", text.strip("\n")):
        fields = []
        for line in block.split("\n"):
            if line.startswith((" ", "\t")):
                if not fields:
                    raise ValueError(f"a continuation line begins a paragraph: {line!r}")
                fields[-1][2].append(line[1:])
            else:
                name, colon, value = line.partition(":")
                if not colon or not re.fullmatch(r"[!-9;-~]+", name):
                    raise ValueError(f"not a field: {line!r}")
                fields.append((name, value.strip(), []))
        names = [f[0] for f in fields]
        if len(set(n.lower() for n in names)) != len(names):
            raise ValueError(f"a field given twice in {names}")
        found.append({f[0]: (f[1], f[2]) for f in fields})
    return found


def main(copyright_path, license_path):
    faults = []
    paras = paragraphs(open(copyright_path, encoding="utf-8").read())
    header, rest = paras[0], paras[1:]
    if header.get("Format", ("",))[0] != FORMAT:
        faults.append(f"the header's Format is not {FORMAT}")
    faults += [f"the header has {f}" for f in set(header) - HEADER]
    named, texts = set(), {}
    files = [p for p in rest if "Files" in p]
    if not files or "*" not in files[0]["Files"][0].split():
        faults.append("the first Files paragraph does not cover '*'")
    for para in rest:
        if "Files" in para:
            faults += [f"a Files paragraph has {f}" for f in set(para) - FILES]
            for field in ("Copyright", "License"):
                if not para.get(field, ("",))[0]:
                    faults.append(f"Files: {para['Files'][0]} has no {field}")
            short, body = para.get("License", ("", []))
            if body:
                texts[short] = body
            else:
                named.add(short)
        elif "License" in para:
            faults += [f"a License paragraph has {f}" for f in set(para) - LICENSE]
            short, body = para["License"]
            if not body:
                faults.append(f"License: {short} has no text")
            if short in texts:
                faults.append(f"License: {short} is given twice")
            texts[short] = body
        else:
            faults.append(f"a paragraph that is neither Files nor License: {sorted(para)}")
    faults += [f"License: {n} is named but never given" for n in sorted(named - set(texts))]

    # The stand-alone text is the LICENSE file's permission notice, line for line.
    def words(lines):
        return " ".join(l for l in lines if l != ".").split()
    license_words = open(license_path, encoding="utf-8").read().split()
    expat = words(texts.get("Expat", []))
    if not expat or " ".join(expat) not in " ".join(license_words):
        faults.append("the Expat text is not the LICENSE file's")
    for fault in faults:
        print(f"FAIL: {fault}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1], sys.argv[2]))
    except ValueError as error:
        print(f"FAIL: {error}", file=sys.stderr)
        sys.exit(1)
