#!/usr/bin/env python3
"""A user's hand on a VNC server's pointer and keyboard (RFB 3.8, no authentication).

  rfbinput.py PORT STEP...   each STEP one argument: "move X Y", "down X Y" or "up X Y" (the
                             first button), "key NAME" (a key pressed and released: F1, Return,
                             Escape, Tab, or one character), "pause SECONDS"
"""
import socket
import struct
import sys
import time


def recv_exactly(sock, n):
    data = b""
    while len(data) < n:
        part = sock.recv(n - len(data))
        if not part:
            raise SystemExit("the VNC server closed the connection")
        data += part
    return data


def connect(port):
    sock = socket.create_connection(("127.0.0.1", port), timeout=10)
    version = recv_exactly(sock, 12)
    if not version.startswith(b"RFB 003."):
        raise SystemExit(f"not a VNC server: {version!r}")
    sock.sendall(b"RFB 003.008\n")
    (count,) = struct.unpack("B", recv_exactly(sock, 1))
    types = recv_exactly(sock, count)
    if 1 not in types:
        raise SystemExit(f"the server wants authentication: types {list(types)}")
    sock.sendall(b"\x01")
    (result,) = struct.unpack(">I", recv_exactly(sock, 4))
    if result != 0:
        raise SystemExit("the server refused the connection")
    sock.sendall(b"\x01")  # shared
    header = recv_exactly(sock, 24)
    (name_length,) = struct.unpack(">I", header[20:24])
    recv_exactly(sock, name_length)
    return sock


KEYSYMS = {"F1": 0xFFBE, "Return": 0xFF0D, "Escape": 0xFF1B, "Tab": 0xFF09}


def pointer(sock, buttons, x, y):
    sock.sendall(struct.pack(">BBHH", 5, buttons, x, y))


def key(sock, name):
    keysym = KEYSYMS.get(name) or ord(name)
    for down in (1, 0):
        sock.sendall(struct.pack(">BBxxI", 4, down, keysym))
        time.sleep(0.05)


def main():
    port = int(sys.argv[1])
    sock = connect(port)
    held = 0
    for step in sys.argv[2:]:
        words = step.split()
        if words[0] == "pause":
            time.sleep(float(words[1]))
            continue
        if words[0] == "key":
            key(sock, words[1])
            continue
        x, y = int(words[1]), int(words[2])
        if words[0] == "down":
            held = 1
        elif words[0] == "up":
            held = 0
        pointer(sock, held, x, y)
        time.sleep(0.05)
    sock.close()


if __name__ == "__main__":
    main()
