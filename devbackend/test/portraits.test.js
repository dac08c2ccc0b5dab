'use strict';
// Portraits over the lobby socket and the friends leaderboard over HTTP.
const test = require('node:test');
const assert = require('node:assert');
const { io } = require('socket.io-client');
const { encode, decode } = require('../src/payload');
const { startBackend, stop, until } = require('../test-support/backend-process');

async function post(base, route, body) {
  const res = await fetch(base + route, { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify(body || {}) });
  return { status: res.status, body: await res.json() };
}

async function client(base) {
  const account = (await post(base, '/register')).body;
  const socket = io(`${base}/mm`, { transports: ['websocket'], reconnection: false });
  const events = [];
  socket.on('ev', (e) => { const env = decode(e); events.push({ n: env.n, d: decode(env.d) }); });
  await new Promise((resolve) => socket.on('connect', resolve));
  const request = (event, body) => new Promise((resolve) => socket.emit(event, encode(body || {}), (r) => resolve(decode(r))));
  await request('auth', { id: account.id, auth_key: account.auth });
  return { account, socket, events, request };
}

test('portraits: catalogue, default, change and refusals', async () => {
  const b = await startBackend();
  const clients = [];
  try {
    const a = await client(b.base); const o = await client(b.base); clients.push(a, o);
    const table = await a.request('gql', { q: 'from player_portraits' });
    const ids = table.gql.items.map((r) => r.portrait_id);
    assert.ok(ids.length >= 2);
    for (const r of table.gql.items) assert.ok(typeof r.image === 'string' && r.image && typeof r.display_name === 'string');

    const pa = a.account.public_id; const po = o.account.public_id;
    let got = await a.request('get_player_portrait', { public_ids: [pa, po, 'nobody'] });
    assert.deepStrictEqual([got.status, got.public_id_to_portrait_data], [0, { [pa]: ids[0], [po]: ids[0] }]);

    const set = await a.request('set_account_portrait', { portrait_id: ids[1] });
    assert.deepStrictEqual([set.status, set.portrait_id], [0, ids[1]]);
    got = await o.request('get_player_portrait', { public_ids: [pa] });
    assert.deepStrictEqual(got.public_id_to_portrait_data, { [pa]: ids[1] });

    for (const bad of ['nope', '', 5, null]) {
      assert.strictEqual((await a.request('set_account_portrait', { portrait_id: bad })).status, 404, String(bad));
    }
    assert.strictEqual((await a.request('get_player_portrait', { public_ids: 'x' })).status, 400);
    got = await a.request('get_player_portrait', { public_ids: [pa] });
    assert.deepStrictEqual(got.public_id_to_portrait_data, { [pa]: ids[1] }, 'a refused change keeps the portrait');
  } finally {
    for (const c of clients) c.socket.close();
    await stop(b.child);
  }
});

test('friends leaderboard: accepted friends by stars, best first', async () => {
  const b = await startBackend();
  const clients = [];
  try {
    const me = await client(b.base); clients.push(me);
    const friends = [];
    for (const stars of [30, 90, 50]) {
      const f = await client(b.base); clients.push(f); friends.push(f);
      await post(b.base, '/__test/account_record', { id: f.account.id, record: { resources: { stars } } });
      await me.request('direct_friend_invite', { id: f.account.public_id });
      assert.strictEqual((await f.request('accept_direct_friend_invite', { id: me.account.public_id })).status, 0);
    }
    // Only invited, not accepted: left out.
    const pending = await client(b.base); clients.push(pending);
    await me.request('direct_friend_invite', { id: pending.account.public_id });

    const board = await post(b.base, '/friends_leaderboard', { id: me.account.id, auth: me.account.auth });
    assert.strictEqual(board.status, 200);
    assert.deepStrictEqual(board.body.items, [
      { id: friends[1].account.public_id, score: 90 },
      { id: friends[2].account.public_id, score: 50 },
      { id: friends[0].account.public_id, score: 30 },
    ]);
    const refused = await post(b.base, '/friends_leaderboard', { id: me.account.id, auth: 'wrong' });
    assert.strictEqual(refused.status, 401);
  } finally {
    for (const c of clients) c.socket.close();
    await stop(b.child);
  }
});
