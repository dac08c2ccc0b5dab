'use strict';
// "/get_match_results": a player's own results of a finished match, by match key, and the test
// controls that withhold or delay the push, garble the reply and fail the request.
const test = require('node:test');
const assert = require('node:assert');
const { io } = require('socket.io-client');
const { encode, decode } = require('../src/payload');
const { startBackend, stop, until } = require('../test-support/backend-process');

async function post(base, route, body) {
  const res = await fetch(base + route, { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify(body || {}) });
  const text = await res.text();
  let parsed = text;
  try { parsed = JSON.parse(text); } catch (e) { /* left as text */ }
  return { status: res.status, body: parsed };
}

async function connect(base, account) {
  const socket = io(`${base}/mm`, { transports: ['websocket'], reconnection: false });
  const messages = [];
  socket.on('message', (m) => messages.push(decode(m)));
  await new Promise((resolve) => socket.on('connect', resolve));
  await new Promise((resolve) => socket.emit('auth', encode({ id: account.id, auth_key: account.auth }), resolve));
  return { socket, messages };
}

const row = (id, extra = {}) => ({ AccountId: id, Currency: 30, Stars: 2, XpFromParticipation: 10, BoxTokens: 8, Rank: 3, Kills: 1, ...extra });

test('the fallback answers the caller\'s own results of the match and nothing else', async () => {
  const b = await startBackend();
  try {
    const a = (await post(b.base, '/register')).body;
    const other = (await post(b.base, '/register')).body;
    await post(b.base, '/__test/finished_match', { match_key: 'm-1', match_type: 'battle_royale',
      rows: [row(a.id), row(other.id, { Rank: 1 }), { AccountId: 'BOT:x', IsBot: true }] });
    const got = await post(b.base, '/get_match_results', { id: a.id, auth: a.auth, match_key: 'm-1' });
    assert.strictEqual(got.status, 200);
    assert.deepStrictEqual([got.body.match_type, got.body.rank, got.body.kills, got.body.stars, got.body.had_pass],
      ['battle_royale', 3, 1, 2, true]);
    // The reply is the client's record: the lobby message's extra fields are not in it.
    assert.strictEqual(got.body.big_boxes_after, undefined);
    assert.strictEqual(got.body.Name, undefined);
    assert.strictEqual(Object.keys(got.body).length, 23);
    const cases = [
      [{ id: a.id, auth: a.auth, match_key: 'm-2' }, 404],
      [{ id: a.id, auth: a.auth }, 404],
      [{ id: a.id, auth: 'wrong', match_key: 'm-1' }, 401],
      [{ id: a.id, match_key: 'm-1' }, 401],
    ];
    for (const [body, status] of cases) assert.strictEqual((await post(b.base, '/get_match_results', body)).status, status, JSON.stringify(body));
    const theirs = await post(b.base, '/get_match_results', { id: other.id, auth: other.auth, match_key: 'm-1' });
    assert.strictEqual(theirs.body.rank, 1);
  } finally {
    await stop(b.child);
  }
});

test('a withheld push still pays the rewards and leaves the results to the fallback; a delayed one comes later', async () => {
  const b = await startBackend();
  let lobby;
  try {
    const a = (await post(b.base, '/register')).body;
    lobby = await connect(b.base, a);
    await post(b.base, '/__test/match_results_push', { mode: 'withhold' });
    const withheld = await post(b.base, '/__test/finished_match', { match_key: 'm-1', match_type: 'battle_royale', rows: [row(a.id)] });
    assert.strictEqual(withheld.body.sent, 0);
    const got = await post(b.base, '/get_match_results', { id: a.id, auth: a.auth, match_key: 'm-1' });
    assert.strictEqual(got.body.rank, 3);
    const record = (await fetch(`${b.base}/__test/account_record?id=${a.id}`).then((r) => r.json()));
    assert.strictEqual(got.body.player_xp_after, record.resources.xp);

    await post(b.base, '/__test/match_results_push', { mode: 'delay', delay_ms: 300 });
    await post(b.base, '/__test/finished_match', { match_key: 'm-2', match_type: 'battle_royale', rows: [row(a.id, { Rank: 2 })] });
    assert.strictEqual(lobby.messages.filter((m) => m.Name === 'match_results').length, 0);
    const pushed = await until(() => lobby.messages.find((m) => m.Name === 'match_results'), 'the delayed push');
    assert.strictEqual(pushed.rank, 2);
  } finally {
    if (lobby) lobby.socket.close();
    await stop(b.child);
  }
});

test('the request can be failed once and its reply garbled', async () => {
  const b = await startBackend();
  try {
    const a = (await post(b.base, '/register')).body;
    await post(b.base, '/__test/finished_match', { match_key: 'm-1', match_type: 'battle_royale', rows: [row(a.id)] });
    const ask = () => post(b.base, '/get_match_results', { id: a.id, auth: a.auth, match_key: 'm-1' });
    await post(b.base, '/__test/http_fail', { path: '/get_match_results', count: 1 });
    assert.strictEqual((await ask()).status, 500);
    assert.strictEqual((await ask()).status, 200);
    await post(b.base, '/__test/match_results_reply', { mode: 'malformed' });
    const garbled = await ask();
    assert.strictEqual(typeof garbled.body, 'string');
  } finally {
    await stop(b.child);
  }
});
