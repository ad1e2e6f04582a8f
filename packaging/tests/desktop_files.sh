#!/usr/bin/env bash
# The desktop entry, the AppStream metainfo and the manual pages as the host's own tools read
# them: the validators find nothing to say, and man renders each page without a warning.
set -euo pipefail
share="${TAV_BUILD_DIR:?}/share"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

desktop-file-validate "$share/applications/org.tavrelon.tavrelon.desktop" ||
    fail "desktop-file-validate found faults in org.tavrelon.tavrelon.desktop"
grep -qx "Categories=System;Monitor;" "$share/applications/org.tavrelon.tavrelon.desktop" ||
    fail "the desktop entry is not in System;Monitor;"
appstreamcli validate --no-net --pedantic "$share/metainfo/org.tavrelon.tavrelon.metainfo.xml" ||
    fail "appstreamcli found faults in the metainfo"

for page in tavrelon tavinst tavrelon-prf tavrelon-boot; do
    file="$share/man/man1/$page.1.gz"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man $page: $warnings"
    text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$file" 2>/dev/null)
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS"; do
        grep -qx "$section" <<<"$text" || fail "man $page has no $section"
    done
    # The options the page names are the ones the program answers.
    grep -q -- "--version" <<<"$text" || fail "man $page does not name --version"
done

[ "$failures" -eq 0 ] || exit 1
echo "PASS"
