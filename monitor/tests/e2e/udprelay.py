#!/usr/bin/env python3
"""A UDP relay between one client and an agent, with a delay and a loss of its own each way.

    udprelay.py LISTEN_PORT AGENT_PORT DELAY_MS LOSS_PERCENT [CONTROL_FILE]

Listens on 127.0.0.1:LISTEN_PORT and passes each datagram on to 127.0.0.1:AGENT_PORT, and each
answer back to whoever asked last, each DELAY_MS later and each lost with LOSS_PERCENT chance.
While CONTROL_FILE exists and holds "cut", nothing passes. Ends by itself after an hour.
"""
import heapq
import os
import random
import select
import socket
import sys
import time

listen_port, agent_port = int(sys.argv[1]), int(sys.argv[2])
delay, loss = float(sys.argv[3]) / 1000, float(sys.argv[4]) / 100
control = sys.argv[5] if len(sys.argv) > 5 else None

front = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
front.bind(("127.0.0.1", listen_port))
back = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
back.bind(("127.0.0.1", 0))
agent = ("127.0.0.1", agent_port)
client = None
queue = []  # (due, sequence, socket, datagram, address)
sequence = 0
cut_checked, cut = 0.0, False
end = time.monotonic() + 3600


def passes():
    global cut_checked, cut
    now = time.monotonic()
    if control and now - cut_checked > 0.05:
        cut_checked = now
        try:
            with open(control) as f:
                cut = f.read().strip() == "cut"
        except OSError:
            cut = False
    return not cut and random.random() >= loss


while time.monotonic() < end:
    wait = max(0.0, queue[0][0] - time.monotonic()) if queue else 0.5
    ready, _, _ = select.select([front, back], [], [], wait)
    for s in ready:
        data, source = s.recvfrom(65536)
        if s is front:
            client = source
            target = (back, agent)
        else:
            if client is None:
                continue
            target = (front, client)
        if passes():
            sequence += 1
            heapq.heappush(queue, (time.monotonic() + delay, sequence, target[0], data, target[1]))
    while queue and queue[0][0] <= time.monotonic():
        _, _, s, data, address = heapq.heappop(queue)
        try:
            s.sendto(data, address)
        except OSError:
            pass
