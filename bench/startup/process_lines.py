"""Reading a child process's output line by line until a line holds a given text."""
import os
import selectors
import time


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
