#!/usr/bin/env python3
"""Wall time from the start of a dedicated server process to its "available", against the dev
backend on loopback: the median of N runs (default 10). Goal: under 0.5 s.

    python3 bench/startup/startup_to_available.py [--ruvo build/app/ruvo] [--runs 10]
"""
import argparse
import socket
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from process_lines import ROOT, read_lines_until, started_dev_backend  # noqa: E402

def free_udp_port():
    """A UDP port free right now: the launcher takes ports 1-65535 only, so the script picks one."""
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--ruvo", default=os.path.join(ROOT, "build", "app", "ruvo"))
    parser.add_argument("--runs", type=int, default=10)
    args = parser.parse_args()

    with started_dev_backend("--link-id", "bench-server") as info:
        link = "http://%s:%d" % (info["host"], info["link"])
        times = []
        for run in range(args.runs):
            env = dict(os.environ, RUVO_SERVERLINK_ID="bench-server")
            began = time.monotonic()
            server = subprocess.Popen([args.ruvo, "--serverlinkUrl", link, "--port", str(free_udp_port())], cwd=ROOT, env=env,
                                      stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            try:
                seen = read_lines_until(server, b"Server available", 20)
                if not seen:
                    sys.exit("run %d: the server did not report available" % run)
                times.append(seen[0] - began)
            finally:
                server.terminate()
                server.wait(5)
        times_ms = [t * 1000 for t in times]
        print("runs: " + ", ".join("%.0f" % t for t in times_ms) + " ms")
        median = statistics.median(times_ms)
        print("median start-to-available: %.0f ms (goal < 500 ms)" % median)


if __name__ == "__main__":
    main()
