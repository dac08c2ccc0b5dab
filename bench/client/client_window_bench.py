#!/usr/bin/env python3
"""The client in a window on an X display (Xvfb), against the dev backend on loopback, clicked
from outside (XTEST) as a person plays it:

1. Start-up to the lobby: a first start on an empty data folder (the terms of use and the
   content download wait for their clicks, which are taken off), then `--runs` starts on a copy
   of that folder, timed from the process's start to "Startup: complete, no chain runs" (the
   splash is skipped, RUVO_SKIP_SPLASH); the chain's own fixed waits (each of the two resource
   scene bundles held 0.1 s after it loaded, the character and then the weapon content each
   settling 0.2 s after its last template) are taken off as well.
2. Frame time (the loop's `--frame-times`: one turn of the frame, not the pacer's wait): in the
   lobby, then in an online "battle_royale" match that Play asks for (the dev backend starts a
   dedicated server, bots fill its 10 slots), with the drawing's worker threads (their default)
   and with `--draw-threads 1`. The first and last second of each span are left out.
3. The client's peak resident memory (VmHWM of /proc/PID/status before it is stopped).
4. The dedicated server of each match is the match benchmark's server (bench_match_server), so
   it reports its tick figures by phase when the match is stopped after the measured span; with
   `--net-profile` the second match's server also profiles what it sends (that costs tick time:
   its tick figures are then not the ones to compare), whose downstream per second of the match
   is the bandwidth to the one real client.

    Xvfb :86 -screen 0 1280x720x24 -nolisten tcp &
    DISPLAY=:86 taskset -c 8-14 python3 bench/client/client_window_bench.py [--build build] [--runs 5]

Prints one JSON report.
"""
import argparse
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "startup"))
from process_lines import ROOT, started_dev_backend  # noqa: E402
from xtest import Display  # noqa: E402

TERMS = b"Startup: Checking for terms of use..."
AFTER_TERMS = b"Startup: Initializing analytics..."
AFTER_DOWNLOAD = b"Startup: Loading Ruvans..."
LOBBY = b"Startup: complete, no chain runs"
PLAYED = b"ConnectToRemoteServerFlow: Executing..."
MATCH_STARTED = b"ClientConnectToMatchFlow: Done waiting, match started!"
OWN_WAITS_S = 2 * 0.1 + 2 * 0.2
# Where the pop-ups' buttons and the lobby's Play button are in the 1280x720 window.
ACCEPT, DOWNLOAD_OK, PLAY = (640, 520), (500, 500), (1110, 630)


class Client:
    """A client process in a window whose output lines are kept with the time each was read
    (seconds since the process started)."""

    def __init__(self, ruvo, env, data, extra=()):
        self.began = time.monotonic()
        self.proc = subprocess.Popen([ruvo, "--data-dir", data, *extra], cwd=ROOT, env=env,
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        os.set_blocking(self.proc.stdout.fileno(), False)
        self.lines = []
        self._buf = b""

    def poll(self):
        try:
            chunk = os.read(self.proc.stdout.fileno(), 65536)
        except BlockingIOError:
            return
        now = time.monotonic() - self.began
        self._buf += chunk
        while b"\n" in self._buf:
            line, self._buf = self._buf.split(b"\n", 1)
            self.lines.append((now, line))

    def seen(self, needle):
        """When the first line holding `needle` was read, or None."""
        return next((t for t, line in self.lines if needle in line), None)

    def until(self, needle, seconds, each=None):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            self.poll()
            t = self.seen(needle)
            if t is not None:
                return t
            if self.proc.poll() is not None:
                return None
            if each:
                each()
            time.sleep(0.02)
        return None

    def click_until(self, display, where, needle, seconds):
        last = [0.0]

        def each():
            if time.monotonic() - last[0] >= 0.5:
                last[0] = time.monotonic()
                display.click(*where)
        return self.until(needle, seconds, each)

    def wait(self, seconds):
        self.until(b"\0never\0", seconds)

    def peak_rss_mb(self):
        with open("/proc/%d/status" % self.proc.pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) / 1024.0
        return None

    def schedstat(self):
        """Per thread (the main thread's id is the process's): nanoseconds on a CPU and waiting
        runnable for one (/proc/PID/task/TID/schedstat)."""
        out = {}
        base = "/proc/%d/task" % self.proc.pid
        for tid in os.listdir(base):
            try:
                with open(os.path.join(base, tid, "schedstat")) as f:
                    on_cpu, runnable, _ = f.read().split()
                out[int(tid)] = (int(on_cpu), int(runnable))
            except (OSError, ValueError):
                pass
        return out

    def stop(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            end = time.monotonic() + 10
            while self.proc.poll() is None and time.monotonic() < end:
                self.poll()
                time.sleep(0.05)
            if self.proc.poll() is None:
                self.proc.kill()
                self.proc.wait(5)
        self.poll()

    def output(self):
        return b"\n".join(line for _, line in self.lines).decode(errors="replace")


def frame_stats(path, begin, end):
    """Mean, nearest-rank p99 and max of the frames that ended between `begin` and `end`."""
    ms = []
    with open(path) as f:
        for line in f:
            t, v = line.split()
            if begin <= float(t) <= end:
                ms.append(float(v))
    if not ms:
        return {"frames": 0}
    ms.sort()
    rank = max(1, -(-99 * len(ms) // 100))
    return {"frames": len(ms), "mean_ms": round(statistics.fmean(ms), 3), "p99_ms": round(ms[rank - 1], 3),
            "max_ms": round(ms[-1], 3), "seconds": round(end - begin, 1)}


def thread_costs(pid, before, after, frames):
    """Where a span's frames went, per frame in milliseconds: the main thread on a CPU and
    waiting runnable (the machine busy), the other threads (the drawing's workers, sound) on
    a CPU; the rest of a frame's time the main thread slept (on the workers, on the display)."""
    def delta(tid, i):
        return (after[tid][i] - before.get(tid, (0, 0))[i]) / 1e6 / max(frames, 1)
    others = [t for t in after if t != pid]
    return {"main_on_cpu_ms": round(delta(pid, 0), 3), "main_runnable_waiting_ms": round(delta(pid, 1), 3),
            "other_threads_on_cpu_ms": round(sum(delta(t, 0) for t in others), 3)}


def http(base, method, route, body=None):
    data = None if body is None else json.dumps(body).encode()
    req = urllib.request.Request(base + route, data=data, method=method, headers={"content-type": "application/json"})
    with urllib.request.urlopen(req, timeout=30) as res:
        return json.loads(res.read())


def first_start(args, env, display, data):
    """The start on an empty data folder, its pop-ups clicked; the spans spent waiting on them."""
    c = Client(args.ruvo, env, data)
    try:
        terms = c.until(TERMS, 30)
        accepted = c.click_until(display, ACCEPT, AFTER_TERMS, 15) if terms is not None else None
        # The download's pop-up opens once the content's size is known; the span from the
        # accepted terms to the OK's effect holds the steps between them, which are counted.
        downloaded = c.click_until(display, DOWNLOAD_OK, AFTER_DOWNLOAD, 20) if accepted is not None else None
        lobby = c.until(LOBBY, 30) if downloaded is not None else None
        if lobby is None:
            sys.exit("the first start did not reach the lobby:\n" + c.output()[-4000:])
        return {"to_lobby_ms": round(lobby * 1000), "terms_popup_ms": round((accepted - terms) * 1000)}
    finally:
        c.stop()


def cached_start(args, env, template):
    data = tempfile.mkdtemp(prefix="ruvo-bench-window-")
    shutil.rmtree(data)
    shutil.copytree(template, data)
    c = Client(args.ruvo, env, data)
    try:
        lobby = c.until(LOBBY, 30)
        if lobby is None:
            sys.exit("a start did not reach the lobby:\n" + c.output()[-4000:])
        if c.seen(TERMS) is not None and c.seen(AFTER_TERMS) is None:
            sys.exit("a second start asked for the terms again")
        return lobby * 1000, steps(c.lines, lobby)
    finally:
        c.stop()
        shutil.rmtree(data, ignore_errors=True)


def steps(lines, lobby):
    """What each step of the chain took: from its "Startup: ..." line to the next one (the
    first from the process's start), in milliseconds, in order."""
    marks = [(0.0, "process start to the first step")]
    marks += [(t, line.decode(errors="replace").split("Startup: ", 1)[1]) for t, line in lines
              if b"Startup: " in line and t <= lobby]
    return [(name, round((marks[i + 1][0] if i + 1 < len(marks) else lobby) * 1000 - t * 1000))
            for i, (t, name) in enumerate(marks)]


def tick_stats(log_path):
    stats, profile = None, None
    with open(log_path) as f:
        for line in f:
            if line.startswith("RUVO_TICK_STATS "):
                stats = json.loads(line[len("RUVO_TICK_STATS "):])
            elif line.startswith("RUVO_NET_PROFILE "):
                profile = json.loads(line[len("RUVO_NET_PROFILE "):])
    return stats, profile


def downstream_per_client(stats, profile, clients):
    """What the server's traffic profile says it sent each of `clients` clients a second, over
    the seconds its match scene ticked (its countdown, from the server's start, and the fight):
    the sealed payload, and with the IPv4 and UDP headers (28 bytes a datagram)."""
    ticks = sum(stats["phases"][p]["ticks"] for p in ("countdown", "fight_opening", "fight_end"))
    seconds = ticks / stats["fps_cap"]
    channels = profile["channels"].values()
    payload = sum(ch["bytes"] + ch["seal_bytes"] for ch in channels)
    datagrams = sum(ch["count"] for ch in channels)
    return {"seconds": round(seconds, 1), "payload_bps": round(payload / clients / seconds),
            "wire_bps": round((payload + 28 * datagrams) / clients / seconds)}


def match_bench_figures(path):
    """The match benchmark's report (bench/match/match_bench.js, 2 headless clients) in the
    same terms, to put beside the real client's."""
    with open(path) as f:
        r = json.load(f)
    s = r["server"]
    out = {p: {"ticks": s[p]["ticks"], **({"tick_cpu_ms": s[p]["tick_cpu_ms"]} if s[p]["ticks"] else {})}
           for p in ("countdown", "fight_opening", "fight_end")}
    out["clients_measured_down_payload_bps"] = [round(c["down_payload_bps"]["mean"]) for c in r["clients"]]
    if "net_profile" in r:
        stats = {"fps_cap": s["fps_cap"], "phases": {p: {"ticks": s[p]["ticks"]} for p in out if p in s}}
        out["downstream_per_client"] = downstream_per_client(stats, r["net_profile"], len(r["clients"]))
    return out


def measured_span(c, start, seconds):
    """A second after `start` (seconds of the client's clock), `seconds` measured and a second
    after them: the client's threads' CPU counts before and after, and the span's (start, end)."""
    c.wait(1)
    before = c.schedstat()
    c.wait(seconds)
    after = c.schedstat()
    c.wait(1)
    return before, after, (start + 1, start + 1 + seconds)


def play(args, env, display, template, base, extra, label):
    """The lobby, then Play into an online match: the client's frame times in both, its peak
    memory, and the server's figures once its match is stopped."""
    data = tempfile.mkdtemp(prefix="ruvo-bench-window-")
    shutil.rmtree(data)
    shutil.copytree(template, data)
    times = os.path.join(data, "frame-times.txt")
    c = Client(args.ruvo, env, data, ["--frame-times", times, *extra])
    report = {"run": label}
    try:
        lobby = c.until(LOBBY, 30)
        if lobby is None:
            sys.exit("%s: the lobby was not reached:\n%s" % (label, c.output()[-4000:]))
        lobby_before, lobby_after, lobby_span = measured_span(c, lobby, args.lobby_seconds)
        if c.click_until(display, PLAY, PLAYED, 15) is None:
            sys.exit("%s: Play took no click" % label)
        started = c.until(MATCH_STARTED, 60)
        if started is None:
            sys.exit("%s: the match did not start:\n%s" % (label, c.output()[-4000:]))
        match_before, match_after, match_span = measured_span(c, started, args.match_seconds)
        report["peak_rss_mb"] = round(c.peak_rss_mb(), 1)
        matches = http(base, "GET", "/__test/orchestrator/matches")
        running = [m for m in matches if m.get("exit") is None]
        if len(running) != 1:
            sys.exit("%s: %d match servers running, not one" % (label, len(running)))
        http(base, "POST", "/__test/orchestrator/stop_match", {"match_id": running[0]["match_id"]})
        c.stop()
        report["lobby"] = frame_stats(times, *lobby_span)
        report["lobby"]["per_frame"] = thread_costs(c.proc.pid, lobby_before, lobby_after, report["lobby"]["frames"])
        report["match"] = frame_stats(times, *match_span)
        report["match"]["per_frame"] = thread_costs(c.proc.pid, match_before, match_after, report["match"]["frames"])
        summary = [line for _, line in c.lines if line.startswith(b"ruvo: frame times:")]
        report["whole_run"] = summary[-1].decode() if summary else None
        stats, profile = tick_stats(running[0]["log"])
        if stats is None:
            sys.exit("%s: the server printed no tick statistics (%s)" % (label, running[0]["log"]))
        report["server"] = {
            "fps_cap": stats["fps_cap"], "slots": running[0].get("max_players"),
            "players": len(running[0].get("players", [])),
            **{p: {"ticks": stats["phases"][p]["ticks"],
                   **({"tick_cpu_ms": stats["phases"][p]["tick_cpu_ms"]} if stats["phases"][p]["ticks"] else {})}
               for p in ("countdown", "fight_opening", "fight_end")},
            "peak_rss_mb": round(stats["peak_rss_kb"] / 1024, 1),
        }
        if profile:
            # Bots have no connection: every byte the server sent went to the one client.
            report["server"]["downstream_per_client"] = downstream_per_client(stats, profile, 1)
        return report
    finally:
        c.stop()
        shutil.rmtree(data, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--lobby-seconds", type=float, default=10)
    parser.add_argument("--match-seconds", type=float, default=20)
    parser.add_argument("--match-bench-report", action="append", default=[],
                        help="a report of node bench/match/match_bench.js to put beside (may repeat)")
    parser.add_argument("--net-profile", action="store_true",
                        help="the second match's server profiles its downstream (its ticks then cost more)")
    args = parser.parse_args()
    args.ruvo = os.path.join(args.build, "app", "ruvo")
    server = os.path.join(args.build, "bench", "match", "bench_match_server")
    content = os.path.join(args.build, "content-packages")
    for path in (args.ruvo, server, content):
        if not os.path.exists(path):
            sys.exit("missing %s (build ruvo, ruvo_content and bench_match_server)" % path)
    if not os.environ.get("DISPLAY"):
        sys.exit("DISPLAY is not set: run under Xvfb")
    display = Display(os.environ["DISPLAY"])
    template = tempfile.mkdtemp(prefix="ruvo-bench-window-first-")
    report = {"machine": {"cpus_allowed": len(os.sched_getaffinity(0)), "load_1min": os.getloadavg()[0]}}
    saved = os.environ.get("RUVO_BENCH_NET_PROFILE")
    try:
        extra = ["--test", "--matchmake-servers", "--ruvo", server, "--content-dir", content]
        with started_dev_backend(*extra) as info:
            base = "http://%s:%d" % (info["host"], info["http"])
            env = dict(os.environ, RUVO_RELEASE_TYPE="Development", RUVO_SKIP_SPLASH="1", RUVO_QUINDLE_URL=base,
                       RUVO_PROPERTIES_URL=base + "/cdn/client_properties_[version].json",
                       RUVO_CONTENT_URL=base + "/cdn/content")
            first = first_start(args, env, display, template)
            timed = sorted((cached_start(args, env, template) for _ in range(args.runs)), key=lambda r: r[0])
            runs = [ms for ms, _ in timed]
            median = statistics.median(runs)
            # The steps of the median run (the lower middle one of an even count) that took
            # longest: where the start-up's time goes.
            slowest = sorted(timed[(len(timed) - 1) // 2][1], key=lambda s: -s[1])[:8]
            report["startup"] = {
                "first_start": first,
                "runs_ms": [round(r) for r in runs], "median_ms": round(median),
                "own_waits_ms": round(OWN_WAITS_S * 1000),
                "beyond_the_waits_ms": round(median - OWN_WAITS_S * 1000), "goal_ms": 1000,
                "slowest_steps_of_the_median_run_ms": dict(slowest)}
            report["workers"] = play(args, env, display, template, base, [], "the drawing's workers")
        # The one-thread run on a backend of its own, whose servers may profile their traffic
        # (the server inherits the backend's environment).
        if args.net_profile:
            os.environ["RUVO_BENCH_NET_PROFILE"] = "1"
        with started_dev_backend(*extra) as info:
            base = "http://%s:%d" % (info["host"], info["http"])
            env = dict(env, RUVO_QUINDLE_URL=base, RUVO_PROPERTIES_URL=base + "/cdn/client_properties_[version].json",
                       RUVO_CONTENT_URL=base + "/cdn/content")
            env.pop("RUVO_BENCH_NET_PROFILE", None)
            report["one_draw_thread"] = play(args, env, display, template, base, ["--draw-threads", "1"],
                                             "one draw thread")
        report["match_bench"] = {p: match_bench_figures(p) for p in args.match_bench_report}
        report["goals"] = {"frame_mean_ms_workers": 8, "frame_p99_ms_workers": 16, "frame_mean_ms_one_thread": 16,
                           "peak_rss_mb": 200}
    finally:
        if saved is None:
            os.environ.pop("RUVO_BENCH_NET_PROFILE", None)
        else:
            os.environ["RUVO_BENCH_NET_PROFILE"] = saved
        display.close()
        shutil.rmtree(template, ignore_errors=True)
    print(json.dumps(report, indent=2))


if __name__ == "__main__":
    main()
