#!/usr/bin/env python3
"""Wall time from the start of a headless client process to its start-up chain allowing a match
connection (the properties, the login, the lobby, both table batches, the models and the
account), against the dev backend on loopback with the splash skipped: the median of N runs
(default 10), each a fresh process with its own data folder (a first start: terms unseen, a new
device). Goal: under 0.5 s. Measured: 419 ms (400-441 ms after a first, cold run of
1485 ms; 10 runs).

    python3 bench/startup/client_startup_to_match_allowed.py [--ruvo build/app/ruvo] [--runs 10]
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from client_runs import DEFAULT_RUVO, dev_backend, timed_runs  # noqa: E402

ALLOWED = b"Startup: connecting to a match is allowed"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--ruvo", default=DEFAULT_RUVO)
    parser.add_argument("--runs", type=int, default=10)
    args = parser.parse_args()
    with dev_backend() as env:
        median = timed_runs(args.ruvo, env, ALLOWED, args.runs,
                            "the client's start-up did not allow a match connection")
    print("median client start to match connection allowed: %.0f ms (goal < 500 ms)" % median)


if __name__ == "__main__":
    main()
