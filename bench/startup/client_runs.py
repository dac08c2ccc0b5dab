"""What the client start-up benchmarks share: the dev backend on loopback, and timed runs of a
headless client process until a line of its output."""
import contextlib
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from process_lines import ROOT, read_lines_until, started_dev_backend
DEFAULT_RUVO = os.path.join(ROOT, "build", "app", "ruvo")


@contextlib.contextmanager
def dev_backend():
    """Starts the dev backend with the game's tables; yields the client's environment for it
    (a Development release, splash skipped, every address on the backend)."""
    with started_dev_backend() as info:
        base = "http://%s:%d" % (info["host"], info["http"])
        yield dict(os.environ, RUVO_RELEASE_TYPE="Development", RUVO_SKIP_SPLASH="1", RUVO_QUINDLE_URL=base,
                   RUVO_PROPERTIES_URL=base + "/cdn/client_properties_[version].json",
                   RUVO_CONTENT_URL=base + "/cdn/content")


def run_until(ruvo, env, data, needle, timeout=30):
    """Seconds from starting a headless client on the data folder `data` to its first output line
    holding `needle`, or None when it never comes."""
    began = time.monotonic()
    client = subprocess.Popen([ruvo, "--headless", "--data-dir", data], cwd=ROOT, env=env,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    try:
        seen = read_lines_until(client, needle, timeout)
        return None if not seen else seen[0] - began
    finally:
        client.terminate()
        client.wait(5)


def timed_runs(ruvo, env, needle, runs, what, template=None):
    """Milliseconds of `runs` runs until `needle`, each a fresh process on a data folder of its
    own: an empty one, or a copy of `template`."""
    times_ms = []
    for run in range(runs):
        data = tempfile.mkdtemp(prefix="ruvo-bench-client-")
        try:
            if template:
                shutil.rmtree(data)
                shutil.copytree(template, data)
            seconds = run_until(ruvo, env, data, needle)
            if seconds is None:
                sys.exit("run %d: %s" % (run, what))
            times_ms.append(seconds * 1000)
        finally:
            shutil.rmtree(data, ignore_errors=True)
    print("runs: " + ", ".join("%.0f" % t for t in times_ms) + " ms")
    return statistics.median(times_ms)
