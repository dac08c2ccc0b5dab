#!/usr/bin/env python3
"""Wall time from the start of a headless client process to the end of its start-up chain
("Finishing up...": the properties, the login, the backend data, the content, the name and the
lobby screens), against the dev backend on loopback with the splash skipped and the content
cached: a first run makes a data folder (a new device and account, named, its content
downloaded), then each of N runs (default 10) starts a fresh process on a copy of it, the median
of which is reported. The chain's own waits are reported apart: each resource scene bundle is
held 0.1 s after it loaded (the match types, then the characters and weapons), and a player who
still has tutorial matches waits for the character and then the weapon content, each load
settling 0.2 s after its last template; the rest is what the goal counts. Goal: the rest under
1 s. Measured: 1410 ms median (1375-3380 ms, 10 runs after a first start of 4484 ms that
downloads the content), the rest 810 ms.

    python3 bench/startup/client_startup_to_lobby.py [--ruvo build/app/ruvo] [--runs 10]
"""
import argparse
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from client_runs import DEFAULT_RUVO, dev_backend, run_until, timed_runs  # noqa: E402

FINISHED = b"Startup: Finishing up..."
OWN_WAITS_S = 2 * 0.1 + 2 * 0.2


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--ruvo", default=DEFAULT_RUVO)
    parser.add_argument("--runs", type=int, default=10)
    args = parser.parse_args()
    template = tempfile.mkdtemp(prefix="ruvo-bench-client-cached-")
    try:
        with dev_backend() as env:
            first = run_until(args.ruvo, env, template, FINISHED)
            if first is None:
                sys.exit("the first start-up did not finish")
            print("first start (downloads the content, names the account): %.0f ms" % (first * 1000))
            median = timed_runs(args.ruvo, env, FINISHED, args.runs, "the client's start-up did not finish",
                                template=template)
    finally:
        shutil.rmtree(template, ignore_errors=True)
    print("median client start to \"Finishing up...\" with the content cached: %.0f ms, of which the chain's "
          "own waits %.0f ms" % (median, OWN_WAITS_S * 1000))
    print("the rest: %.0f ms (goal < 1000 ms)" % (median - OWN_WAITS_S * 1000))


if __name__ == "__main__":
    main()
