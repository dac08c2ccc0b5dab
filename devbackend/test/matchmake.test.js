'use strict';
// "matchmake" with --matchmake-servers: the lobby starts a match server through the
// orchestrator (test-support/fake-server.js here) and tells the player where to connect.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const { io } = require('socket.io-client');
const { encode, decode } = require('../src/payload');
const { startBackend, stop, until } = require('../test-support/backend-process');

const MATCHMAKE = ['--matchmake-servers'];

async function post(base, route, body) {
  const res = await fetch(base + route, { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify(body || {}) });
  return res.json();
}

// A logged-in lobby socket that keeps every numbered event and generic message it gets.
async function lobbyClient(base) {
  const account = await post(base, '/register');
  const socket = io(`${base}/mm`, { transports: ['websocket'], reconnection: false });
  const events = [];
  const messages = [];
  socket.on('ev', (e) => { const env = decode(e); events.push({ n: env.n, d: decode(env.d) }); });
  socket.on('message', (m) => messages.push(decode(m)));
  await new Promise((resolve) => socket.on('connect', resolve));
  const auth = await new Promise((resolve) => socket.emit('auth', encode({ id: account.id, auth_key: account.auth }), (r) => resolve(decode(r))));
  assert.strictEqual(auth.status, 0);
  const request = (event, body) => new Promise((resolve) => socket.emit(event, encode(body), (r) => resolve(decode(r))));
  return { account, socket, events, messages, request };
}

test('matchmake starts a server and sends the player its address and own secret', async () => {
  const b = await startBackend({ args: MATCHMAKE });
  let client;
  try {
    client = await lobbyClient(b.base);
    const models = { match_settings_v1: [{ match_type: 'battle_royale', max_match_time: 12 }] };
    await post(b.base, '/__test/lobby/matchmake_options', { max_players: 3, models, secret: 'ignored' });
    const reply = await client.request('matchmake', { match_type: 'battle_royale', data: { ruvan: 'volt', skin_id: 'volt_gold' } });
    assert.deepStrictEqual(reply, { status: 0, game_type_name: 'battle_royale' });
    const started = await until(() => client.events.find((e) => e.n === 'match started'), '"match started"');
    assert.deepStrictEqual(client.events.map((e) => e.n).slice(0, 2), ['match pending start', 'match started']);
    assert.deepStrictEqual(client.events[0].d, { is_reconnect: false, game_type: 'battle_royale' });
    const attrs = started.d.match_attrs;
    assert.strictEqual(attrs.host, '127.0.0.1');
    assert.ok(Number.isInteger(attrs.port) && attrs.port > 0 && attrs.port < 65536);
    assert.match(attrs.secret, /^[A-Za-z0-9_-]{24}$/);
    assert.strictEqual(attrs.game_type, 'battle_royale');
    assert.strictEqual(started.d.match_key, attrs.id);

    // The server got the player under its account id with the queue's character and skin.
    const [match] = await (await fetch(`${b.base}/__test/orchestrator/matches`)).json();
    assert.strictEqual(match.port, attrs.port);
    const config = fs.readFileSync(match.log, 'utf8').split('\n').filter((l) => l.startsWith('FAKE '))
      .map((l) => JSON.parse(l.slice(5))).find((f) => f.config).config;
    assert.deepStrictEqual(config.players.map((p) => [p.id, p.metadata.ruvan, p.metadata.skin_id]), [[client.account.id, 'volt', 'volt_gold']]);
    // The test's options reach the server's configuration.
    assert.strictEqual(config.max_players, 3);
    assert.deepStrictEqual(config.models, models);
    // Its results come back to the player's socket; the secret reaches no log line.
    await until(() => client.messages.find((m) => m.Name === 'match_results'), 'the relayed results');
    assert.ok(!b.output().includes(attrs.secret));
    // The server sends its results twice (as after a reconnection): the player hears them and
    // gets their rewards once (here the one match pass the match used).
    const exited = async () => (await (await fetch(`${b.base}/__test/orchestrator/results?match_id=${match.match_id}`)).json()).match.state === 'exited';
    for (let i = 0; i < 200 && !(await exited()); i++) await new Promise((r) => setTimeout(r, 25));
    assert.ok(await exited(), 'the server exited');
    assert.strictEqual(client.messages.filter((m) => m.Name === 'match_results').length, 1);
    const record = await (await fetch(`${b.base}/__test/account_record?id=${client.account.id}`)).json();
    assert.strictEqual(record.match_passes, 4);
    assert.strictEqual(client.messages.find((m) => m.Name === 'match_results').match_passes_after, 4);
  } finally {
    if (client) client.socket.close();
    assert.strictEqual(await stop(b.child), 0);
  }
});


test('a team_id option puts the requesting player in that team', async () => {
  const b = await startBackend({ args: MATCHMAKE });
  let client;
  try {
    client = await lobbyClient(b.base);
    await post(b.base, '/__test/lobby/matchmake_options', { max_players: 6, team_id: 1 });
    await client.request('matchmake', { match_type: 'base_busters', data: { ruvan: 'volt', skin_id: 'volt_gold' } });
    await until(() => client.events.find((e) => e.n === 'match started'), '"match started"');
    const [match] = await (await fetch(`${b.base}/__test/orchestrator/matches`)).json();
    const config = fs.readFileSync(match.log, 'utf8').split('\n').filter((l) => l.startsWith('FAKE '))
      .map((l) => JSON.parse(l.slice(5))).find((f) => f.config).config;
    assert.deepStrictEqual(config.players.map((p) => [p.id, p.team_id]), [[client.account.id, 1]]);
    assert.strictEqual(config.team_id, undefined);
  } finally {
    if (client) client.socket.close();
    assert.strictEqual(await stop(b.child), 0);
  }
});
test('a server that cannot start ends the matchmaking with "No servers available"', async () => {
  const b = await startBackend({ mode: 'crash', args: MATCHMAKE });
  let client;
  try {
    client = await lobbyClient(b.base);
    await client.request('matchmake', { match_type: 'battle_royale', data: { ruvan: 'volt', skin_id: '' } });
    const finished = await until(() => client.events.find((e) => e.n === 'match finished'), '"match finished"');
    assert.deepStrictEqual(finished.d, { is_error: true, match_key: null, reason: 'No servers available' });
    assert.ok(!client.events.some((e) => e.n === 'match started'));
    // An unknown match type gets the same answer, without starting anything.
    await client.request('matchmake', { match_type: 'chess', data: {} });
    await until(() => client.events.filter((e) => e.n === 'match finished').length === 2, 'the second "match finished"');
  } finally {
    if (client) client.socket.close();
    assert.strictEqual(await stop(b.child), 0);
  }
});

test('a party plays on one team, and its members hear of the match once they can follow the leader', async () => {
  const b = await startBackend({ args: MATCHMAKE });
  let leader, member;
  try {
    leader = await lobbyClient(b.base);
    member = await lobbyClient(b.base);
    await post(b.base, '/__test/lobby/party', { members: [leader.account.id, member.account.id], leader: leader.account.id });
    const asked = Date.now();
    await leader.request('matchmake', { match_type: 'grab_time', data: { ruvan: 'volt', skin_id: '', party_members: { [member.account.public_id]: { ruvan: 'blaze', skin_id: '' } } } });
    await until(() => leader.events.find((e) => e.n === 'match started'), 'the leader\'s "match started"');
    const leaderHeard = Date.now();
    assert.ok(!member.events.find((e) => e.n === 'match started'), 'the member heard of the match with the leader');
    await until(() => member.events.find((e) => e.n === 'match started'), 'the member\'s "match started"');
    // The member follows 3 s after the leader's start message; the match waits longer than that.
    assert.ok(Date.now() - asked >= 4000, `the member heard after ${Date.now() - asked} ms`);
    assert.ok(leaderHeard - asked < 4000, `the leader heard after ${leaderHeard - asked} ms`);
    const [match] = await (await fetch(`${b.base}/__test/orchestrator/matches`)).json();
    const config = fs.readFileSync(match.log, 'utf8').split('\n').filter((l) => l.startsWith('FAKE '))
      .map((l) => JSON.parse(l.slice(5))).find((f) => f.config).config;
    assert.deepStrictEqual(config.players.map((p) => [p.id, p.team_id]), [[leader.account.id, 0], [member.account.id, 0]]);
  } finally {
    for (const c of [leader, member]) if (c) c.socket.close();
    assert.strictEqual(await stop(b.child), 0);
  }
});
