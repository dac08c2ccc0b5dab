'use strict';
// The orchestrator: the match configurations it builds, and the server processes it starts,
// configures, reaps and records (against test-support/fake-server.js, which speaks the link).
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { buildMatchConfig, MAX_SLOTS } = require('../src/orchestrator/matchconfig');
const { startBackend, stop, until } = require('../test-support/backend-process');

test('match configurations: slots, teams and secrets', () => {
  const two = [{ id: 'a', name: 'Ann' }, { id: 'b', ruvan: 'frost' }];
  const cases = [
    { req: { match_type: 'battle_royale', players: two }, slots: 10, teams: [0, 0] },
    { req: { match_type: 'base_busters', players: [{ id: 'a' }, { id: 'b' }, { id: 'c' }] }, slots: 6, teams: [0, 1, 0] },
    { req: { match_type: 'territory_control', players: [{ id: 'a' }, { id: 'b', team_id: 3 }] }, slots: 8, teams: [0, 3] },
    { req: { match_type: 'coin_rush', players: [], max_players: 4 }, slots: 4, teams: [] },
  ];
  for (const { req, slots, teams } of cases) {
    const { config, secrets } = buildMatchConfig(req);
    assert.strictEqual(config.match_type, req.match_type);
    assert.strictEqual(config.max_players, slots, req.match_type);
    assert.strictEqual(config.player_count, req.players.length);
    assert.deepStrictEqual(config.players.map((p) => p.team_id), teams, req.match_type);
    assert.deepStrictEqual(secrets.map((s) => s.id), req.players.map((p) => p.id));
    for (const [i, p] of config.players.entries()) {
      assert.strictEqual(p.secret, secrets[i].secret);
      assert.match(p.secret, /^[A-Za-z0-9_-]{24}$/);
    }
    assert.ok(Number.isInteger(config.match_attributes.layout_seed) && Number.isInteger(config.seed));
  }
  const { config } = buildMatchConfig({ match_type: 'battle_royale', players: two, seed: 7, layout_seed: 9, is_tournament: true });
  assert.deepStrictEqual([config.seed, config.match_attributes.layout_seed, config.match_metadata.is_tournament], [7, 9, true]);
  assert.deepStrictEqual(config.players[0].metadata, { ruvan: 'blaze', skin_id: '', tournament_id: '' });
  assert.strictEqual(config.players[1].name, 'b');
  assert.strictEqual(config.players[1].metadata.ruvan, 'frost');
  // Fresh secrets every time, never shared inside a match.
  const seen = new Set();
  for (let i = 0; i < 20; i++) for (const s of buildMatchConfig({ match_type: 'battle_royale', players: two }).secrets) seen.add(s.secret);
  assert.strictEqual(seen.size, 40);
});

test('match requests no server could play are refused', () => {
  const cases = [
    [{ match_type: 'chess', players: [] }, /unknown match type/],
    [{ players: [] }, /unknown match type/],
    [{ match_type: 'battle_royale', players: {} }, /players must be an array/],
    [{ match_type: 'battle_royale', players: [{ name: 'x' }] }, /needs an id/],
    [{ match_type: 'battle_royale', players: [{ id: 'a' }, { id: 'a' }] }, /twice/],
    [{ match_type: 'battle_royale', players: [{ id: 'a' }, { id: 'b' }], max_players: 1 }, /do not fit/],
    [{ match_type: 'battle_royale', players: [], max_players: MAX_SLOTS + 1 }, /max_players/],
    [{ match_type: 'base_busters', players: [{ id: 'a', team_id: 2 }] }, /team_id/],
    [{ match_type: 'battle_royale', players: [{ id: 'a', stars: '5' }] }, /stars must be a 32-bit integer/],
    [{ match_type: 'battle_royale', players: [], seed: 2 ** 40 }, /seed/],
    [{ match_type: 'battle_royale', players: [], is_tournament: 'yes' }, /is_tournament/],
    [{ match_type: 'battle_royale', players: [], models: [1] }, /models must be an object/],
  ];
  for (const [req, message] of cases) {
    assert.throws(() => buildMatchConfig(req), (e) => e.status === 400 && message.test(e.message), JSON.stringify(req));
  }
});

// ---- the processes ----

async function call(base, method, route, body) {
  const res = await fetch(base + route, method === 'GET' ? {} : { method, headers: { 'content-type': 'application/json' }, body: JSON.stringify(body) });
  return { status: res.status, body: await res.json() };
}

const facts = (logPath) => fs.readFileSync(logPath, 'utf8').split('\n').filter((l) => l.startsWith('FAKE ')).map((l) => JSON.parse(l.slice(5)));

test('two matches side by side: configured, results stored once, exits reaped', async () => {
  const b = await startBackend();
  try {
    const requests = [
      { match_type: 'battle_royale', players: [{ id: 'acc-1', name: 'Ann' }, { id: 'acc-2' }], seed: 11 },
      { match_type: 'base_busters', players: [{ id: 'acc-3' }], max_players: 6 },
    ];
    const answers = await Promise.all(requests.map((r) => call(b.base, 'POST', '/__test/orchestrator/start_match', r)));
    for (const a of answers) assert.strictEqual(a.status, 200, JSON.stringify(a.body));
    const [first, second] = answers.map((a) => a.body);
    assert.notStrictEqual(first.port, second.port);
    assert.strictEqual(first.host, '127.0.0.1');
    assert.deepStrictEqual(first.players.map((p) => p.id), ['acc-1', 'acc-2']);

    const matches = await until(async () => {
      const list = (await call(b.base, 'GET', '/__test/orchestrator/matches')).body;
      return list.length === 2 && list.every((m) => m.state === 'exited') && list;
    }, 'both servers to exit');
    for (const [i, answer] of [first, second].entries()) {
      const m = matches.find((x) => x.match_id === answer.match_id);
      assert.deepStrictEqual(m.exit, { code: 0, signal: null });
      const seen = facts(m.log);
      // The identifier comes through the environment only.
      assert.strictEqual(seen[0].idOnCommandLine, false);
      assert.ok(seen[0].idLength >= 24);
      assert.strictEqual(seen[1].bound, answer.port);
      const config = seen.find((f) => f.config).config;
      assert.strictEqual(config.match_type, requests[i].match_type);
      assert.deepStrictEqual(config.players.map((p) => [p.id, p.secret]), answer.players.map((p) => [p.id, '<24 characters>']));
      assert.deepStrictEqual(seen.find((f) => f.noAccount).noAccount.status, 400);

      const stored = (await call(b.base, 'GET', `/__test/orchestrator/results?match_id=${answer.match_id}`)).body;
      assert.strictEqual(stored.match.state, 'exited');
      assert.strictEqual(stored.match.exit_code, 0);
      assert.ok(!stored.match.config.includes('secret'));
      assert.strictEqual(stored.results.length, 1, 'results sent twice, stored once');
      assert.deepStrictEqual(stored.results[0].results.PlayerResults.map((p) => p.AccountId), answer.players.map((p) => p.id));
      const calls = stored.calls.map((c) => `${c.ep} ${c.account_id}`);
      assert.deepStrictEqual(calls, [...answer.players.map((p) => `apply_player_match_results ${p.id}`),
        ...answer.players.map((p) => `modify_skill_points ${p.id}`)]);
    }
    // Neither the link identifiers nor the secrets reach the backend's log or the link listing.
    const servers = (await call(b.base, 'GET', '/__test/link/servers')).body;
    assert.ok(servers.every((s) => s.linkId === null && s.matchId));
    for (const p of [...first.players, ...second.players]) assert.ok(!b.output().includes(p.secret));
    assert.match(b.output(), new RegExp(`match ${first.match_id}: server pid \\d+ exited with status 0`));
  } finally {
    assert.strictEqual(await stop(b.child), 0);
  }
});

test('a server that is not available in time is killed and reported; one that ends early is reported', async () => {
  for (const [mode, status, failure, exit] of [
    ['silent', 504, /did not report "available" within 1000 ms/, { code: null, signal: 'SIGKILL' }],
    ['crash', 502, /exited with status 3 before it was available/, { code: 3, signal: null }],
  ]) {
    const b = await startBackend({ mode, args: ['--server-available-timeout', '1000'] });
    try {
      const a = await call(b.base, 'POST', '/__test/orchestrator/start_match', { match_type: 'battle_royale', players: [{ id: 'x' }] });
      assert.strictEqual(a.status, status, mode);
      assert.match(a.body.error, failure);
      const m = await until(async () => {
        const [only] = (await call(b.base, 'GET', '/__test/orchestrator/matches')).body;
        return !only.running && only;
      }, 'the exit');
      assert.strictEqual(m.state, 'failed');
      assert.deepStrictEqual(m.exit, exit, mode);
      assert.match(m.failure, failure);
    } finally {
      await stop(b.child);
    }
  }
});

// The port is free when it is picked, and another process may bind it before the server does:
// the server is started again on another port (its log keeps both starts), at most three times.
test('a server whose UDP port was taken before it bound it is started again on another port', async () => {
  for (const [mode, starts, status] of [['port-taken-once', 2, 200], ['port-taken', 3, 502]]) {
    const b = await startBackend({ mode });
    try {
      const a = await call(b.base, 'POST', '/__test/orchestrator/start_match', { match_type: 'battle_royale', players: [{ id: 'x' }] });
      assert.strictEqual(a.status, status, `${mode}: ${JSON.stringify(a.body)}`);
      const m = await until(async () => {
        const [only] = (await call(b.base, 'GET', '/__test/orchestrator/matches')).body;
        return !only.running && only;
      }, 'the exit');
      const seen = facts(m.log);
      const ports = seen.filter((f) => f.args).map((f) => Number(f.args[f.args.indexOf('--port') + 1]));
      assert.strictEqual(ports.length, starts, mode);
      assert.strictEqual(new Set(ports).size, starts, `${mode}: a new port each time`);
      const binds = seen.filter((f) => f.bindError || f.bound).map((f) => f.bindError || 'bound');
      if (status === 200) {
        assert.deepStrictEqual(binds, ['EADDRINUSE', 'bound']);
        assert.strictEqual(a.body.port, ports[1]);
        assert.strictEqual(m.port, ports[1]);
        assert.strictEqual(m.state, 'exited');
        assert.deepStrictEqual(m.exit, { code: 0, signal: null });
      } else {
        assert.deepStrictEqual(binds, ['EADDRINUSE', 'EADDRINUSE', 'EADDRINUSE']);
        assert.match(a.body.error, /exited with status 1 before it was available/);
        assert.strictEqual(m.state, 'failed');
      }
    } finally {
      await stop(b.child);
    }
  }
});

test('start requests the orchestrator cannot serve', async () => {
  // A --ruvo that is missing at start is refused on the command line; this one goes after.
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'devbackend-ruvo-'));
  const ruvo = path.join(dir, 'ruvo');
  fs.writeFileSync(ruvo, '#!/bin/sh\n', { mode: 0o755 });
  const b = await startBackend({ args: ['--ruvo', ruvo] });
  fs.rmSync(dir, { recursive: true, force: true });
  try {
    const cases = [
      [{ match_type: 'battle_royale', players: [] }, 502, /no server executable/],
      [{ match_type: 'nope' }, 400, /unknown match type/],
      [{ match_type: 'battle_royale', fps: 0 }, 400, /fps/],
    ];
    for (const [req, status, message] of cases) {
      const a = await call(b.base, 'POST', '/__test/orchestrator/start_match', req);
      assert.strictEqual(a.status, status, JSON.stringify(req));
      assert.match(a.body.error, message);
    }
    const stopUnknown = await call(b.base, 'POST', '/__test/orchestrator/stop_match', { match_id: 'm404' });
    assert.strictEqual(stopUnknown.status, 404);
  } finally {
    await stop(b.child);
  }
});
