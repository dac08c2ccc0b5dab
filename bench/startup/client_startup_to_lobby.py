#!/usr/bin/env python3
"""Wall time from the start of a headless client process to the end of its start-up chain
("Finishing up...": the properties, the login, the backend data, the content, the new account's
name and the lobby screens), against the dev backend on loopback with the splash skipped and
all content cached: the median of N runs (default 10), each a fresh process with its own data
folder (a first start: terms unseen, a new device, a new account that is named). The chain's own
waits are reported apart: each resource scene is held 0.1 s after it loaded (the match types,
then the characters and weapons), and the rest is what the goal counts. Goal: the rest under
1 s. Measured: 923 ms (887-946 ms, 10 runs), the rest 723 ms, with the lobby's screens still
empty stand-ins.

    python3 bench/startup/client_startup_to_lobby.py [--ruvo build/app/ruvo] [--runs 10]
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from process_lines import read_lines_until  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
FINISHED = b"Startup: Finishing up..."
# The resource scenes' holds of 0.1 s: one bundle of match types, one of characters and weapons
# (the scenes of a bundle load together).
OWN_WAITS_S = 0.2


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--ruvo", default=os.path.join(ROOT, "build", "app", "ruvo"))
    parser.add_argument("--runs", type=int, default=10)
    args = parser.parse_args()

    backend = subprocess.Popen(
        ["node", os.path.join(ROOT, "devbackend", "main.js"), "--http-port", "0", "--link-port", "0",
         "--game-tables", "--quiet"],
        cwd=ROOT, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    try:
        ready = read_lines_until(backend, b"RUVO_DEVBACKEND_READY", 20)
        if not ready:
            sys.exit("dev backend did not start")
        info = json.loads(ready[1].split(b" ", 1)[1])
        base = "http://%s:%d" % (info["host"], info["http"])
        env = dict(os.environ, RUVO_RELEASE_TYPE="Development", RUVO_SKIP_SPLASH="1", RUVO_QUINDLE_URL=base,
                   RUVO_PROPERTIES_URL=base + "/cdn/client_properties_[version].json",
                   RUVO_CONTENT_URL=base + "/cdn/content")
        times = []
        for run in range(args.runs):
            data = tempfile.mkdtemp(prefix="ruvo-bench-client-")
            began = time.monotonic()
            client = subprocess.Popen([args.ruvo, "--headless", "--data-dir", data], cwd=ROOT, env=env,
                                      stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            try:
                seen = read_lines_until(client, FINISHED, 30)
                if not seen:
                    sys.exit("run %d: the client's start-up did not finish" % run)
                times.append(seen[0] - began)
            finally:
                client.terminate()
                client.wait(5)
                shutil.rmtree(data, ignore_errors=True)
        times_ms = [t * 1000 for t in times]
        print("runs: " + ", ".join("%.0f" % t for t in times_ms) + " ms")
        median = statistics.median(times_ms)
        print("median client start to \"Finishing up...\": %.0f ms, of which the chain's own waits %.0f ms"
              % (median, OWN_WAITS_S * 1000))
        print("the rest: %.0f ms (goal < 1000 ms)" % (median - OWN_WAITS_S * 1000))
    finally:
        backend.terminate()
        backend.wait(5)


if __name__ == "__main__":
    main()
