"""Reading a child process's output line by line until a line holds a given text, and the dev
backend started for a benchmark."""
import contextlib
import json
import os
import selectors
import subprocess
import sys
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def read_lines_until(proc, needle, timeout):
    """Returns (the time it was read, the line) for the first line of `proc`'s stdout that holds
    `needle`, or None when the output ends or `timeout` seconds pass first."""
    sel = selectors.DefaultSelector()
    sel.register(proc.stdout, selectors.EVENT_READ)
    buf = b""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        for _key, _ in sel.select(timeout=max(0.0, end - time.monotonic())):
            chunk = os.read(proc.stdout.fileno(), 65536)
            if not chunk:
                return None
            buf += chunk
            while b"\n" in buf:
                line, buf = buf.split(b"\n", 1)
                if needle in line:
                    return time.monotonic(), line
    return None


@contextlib.contextmanager
def started_dev_backend(*extra):
    """Starts the dev backend on free ports with the game's tables and the `extra` options;
    yields its ready record (host and ports) and stops it afterwards."""
    backend = subprocess.Popen(
        ["node", os.path.join(ROOT, "devbackend", "main.js"), "--http-port", "0", "--link-port", "0",
         "--game-tables", "--quiet", *extra],
        cwd=ROOT, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    try:
        ready = read_lines_until(backend, b"RUVO_DEVBACKEND_READY", 20)
        if not ready:
            sys.exit("dev backend did not start")
        yield json.loads(ready[1].split(b" ", 1)[1])
    finally:
        backend.terminate()
        backend.wait(5)
