#!/usr/bin/env python3
"""Every command a user meets, with good and bad input: its exit status and the first line
of what it says. Quick: nothing here plays a match.

    command_lines_test.py <source dir> <ruvo program>
"""
import os
import re
import socket
import subprocess
import sys
import tempfile

SOURCE, RUVO = sys.argv[1], sys.argv[2]
DEVBACKEND = os.path.join(SOURCE, "devbackend", "main.js")
failures = []


# Under the sanitizer build the window libraries' process-wide allocations are no leaks of ours
# (the window tests suppress the same).
SANITIZER_ENV = {
    "ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":fast_unwind_on_malloc=0",
    "LSAN_OPTIONS": "suppressions=" + os.path.join(SOURCE, "tests", "app", "lsan-x-sdl.supp"),
}


def run(argv, env=None, timeout=30):
    full_env = dict(os.environ)
    full_env.update(SANITIZER_ENV)
    full_env.update(env or {})
    p = subprocess.run(argv, cwd=SOURCE, env=full_env, capture_output=True, text=True, timeout=timeout)
    return p.returncode, p.stdout, p.stderr


def first_line(text):
    return text.splitlines()[0] if text.strip() else ""


def check(name, argv, status, stream, expected, env=None):
    """`expected` is a regular expression the first line of `stream` ("out", "err") must match
    from its start, or, given as ("any", regex), one of its lines."""
    try:
        code, out, err = run(argv, env)
    except subprocess.TimeoutExpired:
        failures.append(f"{name}: did not end")
        return
    text = out if stream == "out" else err
    if isinstance(expected, tuple):
        ok_text = any(re.search(expected[1], line) for line in text.splitlines())
        shown = text[-2000:]
    else:
        ok_text = re.match(expected, first_line(text)) is not None
        shown = first_line(text)
    if code != status or not ok_text:
        failures.append(f"{name}: status {code} (want {status}), {stream}: {shown!r} (want {expected!r})")


def free_udp_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


data = tempfile.mkdtemp(prefix="ruvo-cli-test-")
ruvo = [RUVO, "--data-dir", data]

# The scripts: --help runs nothing, a bad option is one line and status 2.
check("run.sh --help", ["./run.sh", "--help"], 0, "out", r"Usage: \./run\.sh")
check("run.sh bad option", ["./run.sh", "--bogus"], 2, "err", r"run\.sh: unknown option '--bogus'")
check("run.sh bad job count", ["./run.sh", "-j", "x"], 2, "err", r"run\.sh: -j takes a positive number, not 'x'")
check("test.sh --help", ["./test.sh", "--help"], 0, "out", r"Usage: \./test\.sh \[--sanitize\] \[-L LABEL\] \[-R REGEX\] \[-j N\]")
check("test.sh bad job count", ["./test.sh", "-j", "0"], 2, "err", r"test\.sh: -j takes a positive number, not '0'")
check("test.sh filter without a value", ["./test.sh", "-L"], 2, "err", r"test\.sh: -L needs a value")

# ruvo: the usage, good runs, and each bad value stopping it before anything starts.
check("ruvo --help", [RUVO, "--help"], 0, "out", r"Usage: ruvo \[options\]")
check("ruvo runs no frame", ruvo + ["--frames", "0", "--headless"], 0, "out", r"ruvo: ran 0 frames")
check("ruvo: a host named --fps", ruvo + ["--host", "--fps", "--frames", "0", "--headless"], 0, "out",
      r"ruvo: ran 0 frames")
bad_values = [
    (["--port", "0"], r"ruvo: Option --port requires a port number from 1 to 65535, not 0$"),
    (["--port", "65536"], r"ruvo: Option --port requires a port number from 1 to 65535, not 65536$"),
    (["--port", "seven"], r"ruvo: Option --port requires an integer argument$"),
    (["--port"], r"ruvo: The option --port is missing an argument$"),
    (["--fps", "0"], r"ruvo: Option --fps requires a positive integer argument, not 0$"),
    (["--fps", "-5"], r"ruvo: Option --fps requires a positive integer argument, not -5$"),
    (["--fps", "fast"], r"ruvo: Option --fps requires an integer argument$"),
    (["--host", "h", "--fps"], r"ruvo: The option --fps is missing an argument$"),
    (["--frames", "-1"], r"ruvo: --frames takes a whole number >= 0, not \"-1\"$"),
    (["--frames", "many"], r"ruvo: --frames takes a whole number >= 0, not \"many\"$"),
    (["--window-size", "800"], r"ruvo: --window-size takes WIDTHxHEIGHT"),
    (["--window-size", "0x600"], r"ruvo: --window-size takes WIDTHxHEIGHT"),
    (["--screenshot", "2:shot.gif"], r"ruvo: --screenshot writes a \.png or a \.bmp file, not \"shot\.gif\"$"),
    (["--screenshot", "0:shot.png"], r"ruvo: --screenshot takes FRAME:PATH"),
]
for args, message in bad_values:
    check("ruvo " + " ".join(args), ruvo + args, 2, "err", message)
# A dedicated server whose link is refused has nothing to host: status 1, at once.
check("ruvo server, link refused",
      ruvo + ["--serverlinkUrl", "http://127.0.0.1:1", "--serverlinkId", "x", "--port", str(free_udp_port())],
      1, "err", ("any", r"Server start-up failed: server link: the server link was refused"))
if os.environ.get("DISPLAY"):
    shot = os.path.join(data, "shot.png")
    check("ruvo screenshot", ruvo + ["--frames", "2", "--screenshot", "1:" + shot], 0, "out", r"ruvo: ran 2 frames")
    with open(shot, "rb") as f:
        if f.read(8) != b"\x89PNG\r\n\x1a\n":
            failures.append("ruvo screenshot: not a PNG file")
    missing = os.path.join(data, "no-such-folder", "shot.png")
    check("ruvo screenshot into a missing folder", ruvo + ["--frames", "2", "--screenshot", "1:" + missing], 1,
          "err", ("any", "^ruvo: cannot write the screenshot " + re.escape(missing) + "$"))

# The dev backend: the usage, a good start, and each bad path.
check("devbackend --help", ["node", DEVBACKEND, "--help"], 0, "out", r"Usage: node main\.js \[options\]")
bad_paths = [
    (["--db", "/no/such/folder/x.db"], r"devbackend: --db: '/no/such/folder/x\.db' is in no existing folder"),
    (["--db", SOURCE], r"devbackend: --db: '.*' is not a file"),
    (["--db", os.path.join(SOURCE, "README.md")], r"devbackend: --db: cannot open '.*README\.md': file is not a database"),
    (["--tls-cert", "/no/cert.pem", "--tls-key", "/no/key.pem"], r"devbackend: --tls-cert: cannot read the file '/no/cert\.pem'"),
    (["--tables", "/no/tables"], r"devbackend: --tables: '/no/tables' is not a folder"),
    (["--ruvo", "/no/ruvo"], r"devbackend: --ruvo: no program at '/no/ruvo'"),
    (["--ruvo", os.path.join(SOURCE, "README.md")], r"devbackend: --ruvo: '.*README\.md' is not executable"),
    (["--http-port", "x"], r"devbackend: --http-port needs a port number, got 'x'"),
]
for args, message in bad_paths:
    check("devbackend " + " ".join(args), ["node", DEVBACKEND, "--http-port", "0", "--link-port", "0"] + args, 2,
          "err", message)
backend = subprocess.Popen(["node", DEVBACKEND, "--http-port", "0", "--link-port", "0", "--quiet", "--ruvo", RUVO],
                           cwd=SOURCE, stdout=subprocess.PIPE, text=True)
ready = backend.stdout.readline()
backend.terminate()
code = backend.wait(timeout=10)
if not ready.startswith("RUVO_DEVBACKEND_READY ") or code != 0:
    failures.append(f"devbackend good start: first line {ready!r}, status {code} after SIGTERM")

subprocess.run(["rm", "-rf", data])
for f in failures:
    print("FAIL " + f)
print(f"{len(failures)} failures")
sys.exit(1 if failures else 0)
