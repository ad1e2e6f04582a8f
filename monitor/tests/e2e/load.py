#!/usr/bin/env python3
"""Gives the monitor something to show for the given number of seconds.

load.py net SECONDS   loopback TCP traffic at a steady rate (packets and bytes for the IP
                      charts, segments for the TCP chart)
load.py cpu SECONDS   all of one processor (pin it with taskset): the meter's idle counter
                      then gets no turns and the chart shows full load, whatever the
                      meter calibrated to at its start
"""
import socket
import sys
import threading
import time


def net(seconds):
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


def cpu(seconds):
    end = time.time() + seconds
    while time.time() < end:
        pass


if __name__ == "__main__":
    {"net": net, "cpu": cpu}[sys.argv[1]](float(sys.argv[2]))
