#!/usr/bin/env python3
"""Wall time from the backend's "initialize_game" to the dedicated server's "game_ready" (the
match set up: arena, players, backend replies; clients may connect), on loopback against the dev
backend's orchestrator, which times both ends itself: the median of N matches (default 10), each
on a fresh server process at its default frame-rate cap (30 fps: most of what is left is whole
frames). Measured: 140 ms (101-162 ms, 12 runs, load average 12) with the arena and the players
built while the golden-crate settings are out (the match's time standing until they are in);
141 ms (126-171 ms) on the same machine when the arena and the players waited for those settings
(143 ms on a quieter one); 330 ms (307-342 ms) when the match scene was loaded 0.1 s after the
configuration and the flow awaited the rewards configuration and then the golden-crate settings.
The reply comes within the frame the arena and the players are built in: what is left is the
0.1 s timer before the match starts and whole frames.

    python3 bench/startup/initialize_to_game_ready.py [--ruvo build/app/ruvo] [--runs 10]
"""
import argparse
import json
import os
import statistics
import sys
import time
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from process_lines import ROOT, started_dev_backend  # noqa: E402


def call(base, method, route, body=None):
    data = None if body is None else json.dumps(body).encode()
    request = urllib.request.Request(base + route, data=data, method=method,
                                     headers={"content-type": "application/json"})
    with urllib.request.urlopen(request, timeout=30) as reply:
        return json.loads(reply.read())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--ruvo", default=os.path.join(ROOT, "build", "app", "ruvo"))
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--match-type", default="battle_royale")
    args = parser.parse_args()

    with started_dev_backend("--test", "--ruvo", os.path.abspath(args.ruvo)) as info:
        base = "http://%s:%d" % (info["host"], info["http"])
        times = []
        for run in range(args.runs):
            match = call(base, "POST", "/__test/orchestrator/start_match",
                         {"match_type": args.match_type, "seed": run + 1, "max_players": 4,
                          "players": [{"id": "bench-a", "name": "A"}]})
            end = time.monotonic() + 20
            ready_ms = None
            while time.monotonic() < end and ready_ms is None:
                mine = [m for m in call(base, "GET", "/__test/orchestrator/matches") if m["match_id"] == match["match_id"]]
                if mine and mine[0].get("ready_after_ms") is not None:
                    ready_ms = mine[0]["ready_after_ms"]
                elif not mine or not mine[0]["running"]:
                    sys.exit("run %d: the server ended before it reported game_ready" % run)
                else:
                    time.sleep(0.02)
            call(base, "POST", "/__test/orchestrator/stop_match", {"match_id": match["match_id"]})
            if ready_ms is None:
                sys.exit("run %d: no game_ready within 20 s" % run)
            times.append(ready_ms)
        print("runs: " + ", ".join("%.0f" % t for t in times) + " ms")
        print("median initialize_game to game_ready: %.0f ms (min %.0f, max %.0f)"
              % (statistics.median(times), min(times), max(times)))


if __name__ == "__main__":
    main()
