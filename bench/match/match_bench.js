'use strict';
// The match benchmark: one dedicated server (bench_match_server: the server as ruvo runs it, at
// its own frame-rate cap, 30 by default) with 2 headless clients and 8 bots on loopback, to the
// match's end. It reports what each tick costs the server's process: the frame and the wait
// after it in which the network is handled, in the main thread's CPU time, by phase (the
// countdown, the busy opening of the fight while more than half the players live, its thinning
// end: mean, median, p99, max), the fight's ticks summed beside the process's own CPU counters
// over the same span, its peak resident memory, and per client the downstream mean and worst
// second of UDP payload (and with the IPv4 and UDP headers, 28 bytes a datagram), the
// upstream, and the largest datagram received; then the matches per core this implies, each
// figure beside its goal.
//
//   node bench/match/match_bench.js [build dir]     (default: build)
//
// With RUVO_BENCH_NET_PROFILE=1 the server also profiles what it sends (costs a little tick
// time: take the tick figures from a run without it) and the report gains "net_profile": the
// server's downstream to all clients split into tick packet headers, entity entries, each
// state property, each reliable message kind and the sealing overhead, in bytes.
const fs = require('fs');
const os = require('os');
const path = require('path');
const { MatchSession, sleep, root } = require('../../scripts/lib/match-session');

const build = path.resolve(process.argv[2] || path.join(root, 'build'));
const HEADERS = 28;  // IPv4 (20) and UDP (8) per datagram
const LIMIT_MS = Number(process.env.RUVO_BENCH_MATCH_LIMIT_MS || 400000);
// With RUVO_BENCH_SECONDS the run ends that long after both clients reached the match (the
// server is stopped and reports), instead of at the match's end.
const BENCH_SECONDS = Number(process.env.RUVO_BENCH_SECONDS || 0);
const IN_MATCH = new Set(['countdown', 'fighting']);
// The server's frame-rate cap (RUVO_BENCH_FPS; default: the server's own, 30: one frame a
// simulation tick).
const FPS = Number(process.env.RUVO_BENCH_FPS || 0);
const REQUEST = {
  match_type: 'battle_royale', seed: 21, max_players: 10,
  // At most 120 s: a royale of bots can outlast the run's bound when nobody is left alone.
  models: { match_settings_v1: [{ match_type: 'battle_royale', max_match_time: 120 }] },
  players: [{ id: 'bench-1', name: 'One', stars: 10 }, { id: 'bench-2', name: 'Two', stars: 10 }],
};
// Both clients keep moving and firing all match long.
function script(turn) {
  const steps = [];
  for (let t = 0; t < 300; t += 2) {
    const a = (t / 2 + turn) % 4;
    const dir = [[0, 1], [1, 0], [0, -1], [-1, 0]][a];
    steps.push(`${t}:move:${dir[0]},${dir[1]}`, `${t + 1}:fire:0,0`);
  }
  return steps.join(';');
}

function summary(values) {
  if (!values.length) return { mean: 0, worst: 0 };
  return { mean: values.reduce((a, b) => a + b, 0) / values.length, worst: Math.max(...values) };
}

async function main() {
  const session = new MatchSession({
    ruvo: path.join(build, 'bench', 'match', 'bench_match_server'),
    headless: path.join(build, 'tests', 'support', 'headless', 'ruvo_headless'),
  });
  try {
    await session.startBackend();
    const match = await session.startMatch(FPS > 0 ? { ...REQUEST, fps: FPS } : REQUEST);
    await session.waitReadyForConnections(20000);  // clients make one connect attempt each
    const clients = match.players.map((_, i) => session.joinClient(i, ['--steps', script(i)]));
    const started = Date.now();
    let inMatchSince = null;
    while (clients.some((c) => c.child.exitCode === null && c.child.signalCode === null)) {
      if (Date.now() - started > LIMIT_MS) throw new Error('the match did not end in time');
      if (inMatchSince === null && clients.every((c) => c.lines.some((l) => IN_MATCH.has(l.status)))) inMatchSince = Date.now();
      if (BENCH_SECONDS > 0 && inMatchSince !== null && Date.now() - inMatchSince >= BENCH_SECONDS * 1000) {
        await session.control('POST', '/__test/orchestrator/stop_match', { match_id: match.match_id });
        break;
      }
      await sleep(500);
    }
    const info = await session.waitForServerExit(40000);
    const log = fs.readFileSync(info.log, 'utf8');
    const statsLine = log.split('\n').find((l) => l.startsWith('RUVO_TICK_STATS '));
    if (!statsLine) throw new Error('the server printed no tick statistics');
    const ticks = JSON.parse(statsLine.slice('RUVO_TICK_STATS '.length));
    const seen = new Set(clients.flatMap((c) => c.lines.map((l) => l.status).filter(Boolean)));
    const budget = 1000 / ticks.fps_cap;
    const phase = (name) => {
      const p = ticks.phases[name];
      return p.ticks ? { ticks: p.ticks, tick_cpu_ms: p.tick_cpu_ms, frame_cpu_ms: p.frame_cpu_ms, wait_cpu_ms: p.wait_cpu_ms,
        frame_wall_ms: p.frame_wall_ms, goal: `p99 tick CPU within the ${budget.toFixed(1)} ms of a tick` } : { ticks: 0 };
    };
    const report = {
      phases_seen: [...seen],
      server: {
        fps_cap: ticks.fps_cap, countdown: phase('countdown'), fight_opening: phase('fight_opening'), fight_end: phase('fight_end'),
        // The ticks' own sum against the kernel's count for the main thread (equal but for the
        // clock readings' rounding) and for the whole process (with its other threads).
        fight_cpu_per_tick_ms: ticks.fight, peak_rss_mb: ticks.peak_rss_kb / 1024,
      },
      clients: [],
    };
    const profileLine = log.split('\n').find((l) => l.startsWith('RUVO_NET_PROFILE '));
    if (profileLine) report.net_profile = JSON.parse(profileLine.slice('RUVO_NET_PROFILE '.length));
    for (const c of clients) {
      // Seconds in the match (the loading seconds are not the steady state).
      const fighting = c.lines.filter((l) => IN_MATCH.has(l.status) && l.net);
      const down = fighting.map((l) => l.net.down_bytes);
      const downWire = fighting.map((l) => l.net.down_bytes + HEADERS * l.net.down_datagrams);
      const up = fighting.map((l) => l.net.up_bytes);
      const upWire = fighting.map((l) => l.net.up_bytes + HEADERS * l.net.up_datagrams);
      const largest = Math.max(0, ...c.lines.filter((l) => l.net).map((l) => l.net.largest_down));
      report.clients.push({
        id: c.id, seconds: fighting.length, rank: c.result && c.result.rank,
        down_payload_bps: summary(down), down_wire_bps: summary(downWire),
        up_payload_bps: summary(up), up_wire_bps: summary(upWire), largest_datagram_down: largest,
      });
    }
    // A core runs as many matches as the fight's ticks leave room for, by the process's own
    // CPU count (the busy opening is what has to fit).
    const opening = ticks.phases.fight_opening.tick_cpu_ms;
    const perTick = ticks.fight ? ticks.fight.process_counter_ms_per_tick : 0;
    report.matches_per_core = perTick > 0 ? { whole_fight: Math.floor(budget / perTick),
      opening: opening ? Math.floor(budget / opening.mean) : null } : null;
    report.machine = { cpus: os.cpus().length, model: os.cpus()[0] && os.cpus()[0].model };
    console.log(JSON.stringify(report, null, 2));
  } finally {
    await session.stop();
  }
}

main().catch((e) => {
  console.error(`bench: ${e.message}`);
  process.exit(1);
});
