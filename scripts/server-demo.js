'use strict';
// The main job of run.sh: one online "battle_royale" match on this machine. The dev backend
// (with its game tables) plays the orchestrator: it starts a dedicated server process for the
// match, hands it the configuration and answers where the players connect. Two headless
// clients join with their slots' secrets, bots fill the other slots. Once a second the job
// prints one status line (the match time left, the players alive, the server's CPU per tick,
// each client's phase, dead or alive, hit points and ping); at the end why the match ended,
// the ranks the server stored and the winner, and it exits 0 when the match ended, both
// clients saw the end and the server exited cleanly. Ctrl-C stops everything it started.
//
//   node scripts/server-demo.js <path to ruvo> [<path to ruvo_headless>]
const path = require('path');
const { MatchSession, sleep, root } = require('./lib/match-session');

const ruvo = process.argv[2] || path.join(root, 'build', 'app', 'ruvo');
const headless = process.argv[3] || path.join(root, 'build', 'tests', 'support', 'headless', 'ruvo_headless');
const MATCH_LIMIT_MS = Number(process.env.RUVO_RUN_MATCH_LIMIT_MS || 240000);
const REQUEST = {
  match_type: 'battle_royale', seed: 7, max_players: 10,
  // A demonstration match of at most 90 s: it ends by its time rule when nobody is left alone.
  models: { match_settings_v1: [{ match_type: 'battle_royale', max_match_time: 90 }] },
  players: [{ id: 'demo-ann', name: 'Ann', stars: 10, ruvan: 'blaze' }, { id: 'demo-bob', name: 'Bob', stars: 12, ruvan: 'blaze' }],
};
// Ann walks and shoots; Bob walks the other way and taps (auto-aim), drops 8 s into the fight
// and answers the game's reconnect offer 4 s later: his bot plays his slot meanwhile, and he
// takes it back with his secret.
const SCRIPTS = [
  '0:move:0,1;1:fire:0,1;2:fire:1,0;3:move:1,0;4:fire:0,0;6:move:-1,0;7:fire:0,0;9:super:0,1;10:move:0,-1;12:fire:0,0;14:stop',
  '0:move:0,-1;1:fire:0,0;3:move:-1,0;4:fire:0,0;6:move:0,1;8:drop:4;12:move:1,1;13:fire:0,0;15:fire:0,0;16:stop',
];

const session = new MatchSession({ ruvo, headless, log: (l) => { if (!stopping) console.log(l); } });
const MAX_MATCH_TIME_S = REQUEST.models.match_settings_v1[0].max_match_time;
const SERVER_QUIT_DELAY_S = 20;  // the match server ends this long after the end (the results' delivery window)
const nameOf = new Map(REQUEST.players.map((p) => [p.id, p.name]));
let stopping = false;

// One client as a watcher reads it: its phase, dead or alive, its hit points when known.
function describe(view) {
  if (!view) return 'starting';
  if (view.status === 'offline') return 'offline (its bot plays)';
  if (view.status === 'connecting' || view.status === 'waiting' || view.status === 'countdown') return view.status;
  if (!view.player) return view.status;
  const state = view.alive ? 'alive' : 'dead';
  const hp = view.alive && view.hp !== null && view.hp !== undefined ? view.hp : '-';
  return `${view.status}, ${state}, hp ${hp}, ping ${view.ping_ms !== null ? `${view.ping_ms} ms` : '-'}`;
}

async function main() {
  const ready = await session.startBackend();
  console.log(`run: dev backend on http ${ready.http}, server link ${ready.link}; asking it for a battle_royale match`);
  const match = await session.startMatch(REQUEST);
  console.log(`run: match ${match.match_id} at ${match.host}:${match.port}, slots for ` +
    match.players.map((p) => `${nameOf.get(p.id) || p.id} (secret of ${p.secret.length} characters)`).join(', ') +
    '; bots fill the rest');
  const info = await session.waitReadyForConnections(20000);

  const latest = new Map();
  const ends = new Map();
  let fightStartedAt = null;
  const clients = match.players.map((_, i) => session.joinClient(i, ['--steps', SCRIPTS[i] || '', '--max-seconds', String(MATCH_LIMIT_MS / 1000 - 20)], (c, line) => {
    if (stopping) return;
    const name = nameOf.get(c.id) || c.id;
    if (line.status) {
      const before = latest.get(c.id);
      if (line.status === 'fighting' && fightStartedAt === null) fightStartedAt = Date.now();
      if (before && before.status !== 'offline' && line.status === 'offline') console.log(`run: ${name}: dropped; the server's bot plays the slot`);
      if (before && before.status !== 'fighting' && line.status === 'fighting' && c.dropped) {
        c.dropped = false;
        console.log(line.alive ? `run: ${name}: back in the fight as player ${line.player}`
          : `run: ${name}: back, but its player was eliminated while away`);
      }
      if (line.status === 'offline') c.dropped = true;
      latest.set(c.id, line);
    }
    if (line.result) {
      ends.set(c.id, line);
      // The rank a client can see is the server's death rank; a survivor of a time-out is
      // ranked by the server, whose stored rank follows with the results.
      const rank = line.rank > 0 ? `rank ${line.rank}` : 'rank pending';
      console.log(`run: ${name}: ${line.result === 'ended' ? 'saw the end' : 'left before the end'}, ${rank}`);
    }
    if (line.error) console.log(`run: ${name}: ${line.error}`);
  }));

  let lastCpu = MatchSession.cpuSeconds(info.pid);
  let lastAt = Date.now();
  const started = Date.now();
  while (clients.some((c) => c.child.exitCode === null && c.child.signalCode === null)) {
    if (Date.now() - started > MATCH_LIMIT_MS) throw new Error('the match did not end in time');
    await sleep(1000);
    if (stopping) return;
    const cpu = MatchSession.cpuSeconds(info.pid);
    const now = Date.now();
    const perTickMs = cpu !== null && lastCpu !== null ? ((cpu - lastCpu) * 1000) / (((now - lastAt) / 1000) * 30) : null;
    lastCpu = cpu;
    lastAt = now;
    const views = clients.map((c) => latest.get(c.id)).filter(Boolean);
    const alive = views.length ? Math.max(...views.map((v) => v.players_alive || 0)) : 0;
    const left = fightStartedAt === null ? '-' : `${Math.max(0, Math.round(MAX_MATCH_TIME_S - (now - fightStartedAt) / 1000))} s`;
    const each = clients.map((c) => `${nameOf.get(c.id) || c.id} ${describe(latest.get(c.id))}`);
    console.log(`status: time left ${left}, players alive ${alive}, ` +
      `server ${perTickMs === null ? '-' : `${perTickMs.toFixed(2)} ms CPU/tick`}; ${each.join('; ')}`);
  }
  const exits = await Promise.all(clients.map((c) => c.exited));
  const seen = [...ends.values()].filter((e) => e.result === 'ended');
  if (seen.length) {
    const aliveAtEnd = Math.max(...seen.map((e) => e.players_alive || 0));
    const timedOut = aliveAtEnd > 1 || (fightStartedAt !== null && (Date.now() - fightStartedAt) / 1000 >= MAX_MATCH_TIME_S - 1);
    console.log(`run: the match ended by ${timedOut ? `the time limit (${MAX_MATCH_TIME_S} s) with ${aliveAtEnd} players alive`
      : 'its rule: one player left'}`);
  }
  console.log(`run: the server quits ${SERVER_QUIT_DELAY_S} s after the end (the results' delivery window); waiting for it`);
  const server = await session.waitForServerExit((SERVER_QUIT_DELAY_S + 20) * 1000);
  const stored = await session.results();
  console.log(`run: the match's server exited with ${server.exit.signal || `status ${server.exit.code}`}`);
  // A later record of the match holds a player's final line (the server may send a player's
  // results before the end).
  const finalOf = new Map();
  for (const r of stored.results) for (const p of (r.results && r.results.PlayerResults) || []) finalOf.set(p.AccountId, p);
  const finals = [...finalOf.values()].sort((a, b) => a.Rank - b.Rank);
  for (const p of finals) if (nameOf.has(p.AccountId)) console.log(`result: ${nameOf.get(p.AccountId)} rank ${p.Rank} (stored), ${p.Kills} kills`);
  const first = finals.find((p) => p.Rank === 1);
  const winner = first && nameOf.get(first.AccountId);
  // The name the clients saw when a bot won (the results name bots by account only).
  const seenWinner = seen.map((e) => e.winner).find((w) => w);
  console.log(`run: winner ${winner || seenWinner || 'a bot'}`);
  console.log(`run: ${stored.results.length} results and ${stored.calls.length} per-player calls reached the backend`);
  await session.stop();
  const clean = exits.every((e) => e.code === 0) && server.exit.code === 0 && stored.results.length > 0;
  process.exit(clean ? 0 : 1);
}

// Ctrl-C: one line, then every process of the demo ends and the backend removes the match's
// temporary folder (its stop does).
process.on('SIGINT', () => {
  if (stopping) return;
  stopping = true;
  console.log('run: stopped by Ctrl-C: the match was ended, its processes stopped and its temporary folders removed');
  session.stop().catch(() => {}).finally(() => process.exit(130));
});
// No process of the demo outlives it, however it ends.
process.on('exit', () => session.killAll());

main().catch(async (e) => {
  if (stopping) return;
  console.error(`run: ${e.message}`);
  for (const c of session.clients) if (c.stderr.length) console.error(`run: ${nameOf.get(c.id) || c.id}: ${c.stderr.slice(-5).join(' | ')}`);
  await session.stop().catch(() => {});
  process.exit(1);
});
