'use strict';
// The main job of run.sh: one online "battle_royale" match on this machine. The dev backend
// (with its game tables) plays the orchestrator: it starts a dedicated server process for the
// match, hands it the configuration and answers where the players connect. Two headless
// clients join with their slots' secrets, bots fill the other slots. Once a second the job
// prints one status line (the server's CPU per tick, the players alive, the clients' ping);
// at the end the results the server sent the backend, and it exits 0 when the match ended,
// both clients saw the end and the server exited cleanly.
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

const session = new MatchSession({ ruvo, headless, log: (l) => console.log(l) });

async function main() {
  const ready = await session.startBackend();
  console.log(`run: dev backend on http ${ready.http}, server link ${ready.link}; asking it for a battle_royale match`);
  const match = await session.startMatch(REQUEST);
  console.log(`run: match ${match.match_id} at ${match.host}:${match.port}, slots for ` +
    match.players.map((p) => `${p.id} (secret of ${p.secret.length} characters)`).join(', ') + '; bots fill the rest');
  const info = await session.matchInfo();

  const latest = new Map();
  const clients = match.players.map((_, i) => session.joinClient(i, ['--steps', SCRIPTS[i] || '', '--max-seconds', String(MATCH_LIMIT_MS / 1000 - 20)], (c, line) => {
    if (line.status) {
      const before = latest.get(c.id);
      if (before && before.status !== 'offline' && line.status === 'offline') console.log(`run: ${c.id}: dropped; the server's bot plays the slot`);
      if (before && before.status !== 'fighting' && line.status === 'fighting' && c.dropped) console.log(`run: ${c.id}: back in the fight as player ${line.player}`);
      if (line.status === 'offline') c.dropped = true;
      latest.set(c.id, line);
    }
    // Rank 0: the client cannot see it (survivors of a time-out are ranked by the server).
    const rank = line.rank > 0 ? `rank ${line.rank}` : 'rank not seen by the client';
    if (line.result) console.log(`run: ${c.id}: ${line.result === "ended" ? "saw the end" : "left before the end"}: ${rank}, winning team ${line.winning_team}`);
    if (line.error) console.log(`run: ${c.id}: ${line.error}`);
  }));

  let lastCpu = MatchSession.cpuSeconds(info.pid);
  let lastAt = Date.now();
  const started = Date.now();
  while (clients.some((c) => c.child.exitCode === null && c.child.signalCode === null)) {
    if (Date.now() - started > MATCH_LIMIT_MS) throw new Error('the match did not end in time');
    await sleep(1000);
    const cpu = MatchSession.cpuSeconds(info.pid);
    const now = Date.now();
    const perTickMs = cpu !== null && lastCpu !== null ? ((cpu - lastCpu) * 1000) / (((now - lastAt) / 1000) * 30) : null;
    lastCpu = cpu;
    lastAt = now;
    const views = clients.map((c) => latest.get(c.id)).filter(Boolean);
    const alive = views.length ? Math.max(...views.map((v) => v.players_alive || 0)) : 0;
    const pings = clients.map((c) => {
      const v = latest.get(c.id);
      return `${c.id} ${v ? v.status : 'starting'} ping ${v && v.ping_ms !== null ? `${v.ping_ms} ms` : '-'}` +
        (v && v.hp !== undefined ? ` hp ${v.hp}` : '');
    });
    console.log(`status: server ${perTickMs === null ? '-' : `${perTickMs.toFixed(2)} ms CPU/tick`}, ` +
      `players alive ${alive}, ${pings.join(', ')}`);
  }
  const exits = await Promise.all(clients.map((c) => c.exited));
  const server = await session.waitForServerExit(40000);
  const stored = await session.results();
  console.log(`run: the match's server exited with ${server.exit.signal || `status ${server.exit.code}`}`);
  for (const r of stored.results) {
    const players = (r.results && r.results.PlayerResults) || [];
    for (const p of players) console.log(`result: ${p.AccountId} rank ${p.Rank}`);
  }
  console.log(`run: ${stored.results.length} results and ${stored.calls.length} per-player calls reached the backend`);
  await session.stop();
  const clean = exits.every((e) => e.code === 0) && server.exit.code === 0 && stored.results.length > 0;
  process.exit(clean ? 0 : 1);
}

main().catch(async (e) => {
  console.error(`run: ${e.message}`);
  for (const c of session.clients) if (c.stderr.length) console.error(`run: ${c.id}: ${c.stderr.slice(-5).join(' | ')}`);
  await session.stop().catch(() => {});
  process.exit(1);
});
