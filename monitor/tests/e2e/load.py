#!/usr/bin/env python3
"""Gives the monitor something to show for the given number of seconds.

load.py net SECONDS   loopback TCP traffic at a steady rate (packets and bytes for the IP
                      charts, segments for the TCP chart)
load.py cpu SECONDS   all of one processor (pin it with taskset): the meter's idle counter
                      then gets no turns and the chart shows full load, whatever the
                      meter calibrated to at its start
load.py sink ADDRESS PORT
                      accepts one TCP connection and reads it to its end
load.py segments ADDRESS PORT SECONDS
                      a TCP stream of small segments at a fixed rate to a sink: 500 writes
                      of 100 bytes a second, each sent at once (no coalescing by Nagle)
load.py unanswered ADDRESS PORT SECONDS
                      50 connection attempts a second to a port that never answers, each
                      given up after 4 s: a steady flow of retransmitted SYNs
"""
import socket
import sys
import threading
import time


def net(seconds):
    seconds = float(seconds)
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


def sink(address, port):
    server = socket.socket()
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind((address, int(port)))
    server.listen(1)
    conn, _ = server.accept()
    while conn.recv(65536):
        pass


def segments(address, port, seconds, rate=500, size=100):
    client = socket.create_connection((address, int(port)), timeout=10)
    client.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    block = b"x" * size
    start, sent = time.monotonic(), 0
    try:
        while time.monotonic() - start < float(seconds):
            wait = start + sent / rate - time.monotonic()
            if wait > 0:
                time.sleep(wait)
            client.sendall(block)
            sent += 1
    except OSError:
        pass  # the sink went first


def unanswered(address, port, seconds, rate=50, patience=4.0):
    pending = []
    start, opened = time.monotonic(), 0
    while time.monotonic() - start < float(seconds):
        now = time.monotonic()
        while pending and now - pending[0][0] >= patience:
            pending.pop(0)[1].close()
        if opened < rate * (now - start):
            attempt = socket.socket()
            attempt.setblocking(False)
            attempt.connect_ex((address, int(port)))
            pending.append((now, attempt))
            opened += 1
        else:
            time.sleep(0.005)


def cpu(seconds):
    end = time.time() + float(seconds)
    while time.time() < end:
        pass


if __name__ == "__main__":
    modes = {"net": net, "cpu": cpu, "sink": sink, "segments": segments,
             "unanswered": unanswered}
    modes[sys.argv[1]](*sys.argv[2:])
