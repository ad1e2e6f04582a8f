#!/usr/bin/env python3
"""Gives the monitor something to show: loopback TCP traffic at a steady rate (packets and
bytes for the IP charts, segments for the TCP chart) for the given number of seconds."""
import socket
import sys
import threading
import time

seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 60.0
server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen(1)


def sink():
    conn, _ = server.accept()
    while conn.recv(65536):
        pass


threading.Thread(target=sink, daemon=True).start()
client = socket.create_connection(server.getsockname())
block = b"x" * 4096
end = time.time() + seconds
while time.time() < end:
    for _ in range(64):
        client.sendall(block)
    time.sleep(0.01)
