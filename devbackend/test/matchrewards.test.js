'use strict';
// A match's rewards land in the player's account record before the results are relayed, and
// the relayed message's after-values are the record's.
const test = require('node:test');
const assert = require('node:assert');
const { io } = require('socket.io-client');
const { Store } = require('../src/store');
const { Accounts } = require('../src/http/accounts');
const { encode, decode } = require('../src/payload');
const { startBackend, stop, until } = require('../test-support/backend-process');

const TOKENS_PER_BOX = 10;

function setup() {
  const store = new Store(':memory:');
  const accounts = new Accounts(store, { test: true });
  const routes = accounts.routes();
  const tests = accounts.testRoutes();
  const login = (d) => routes['POST /device_id_login']({ d_id: d });
  const record = (id) => tests['GET /__test/account_record']({ id });
  const patch = (id, r) => tests['POST /__test/account_record']({ id, record: r });
  return { store, accounts, login, record, patch };
}

test('one result: xp, stars, coins out of the pool, tokens into boxes, one pass, the highest values', () => {
  const { store, accounts, login, record, patch } = setup();
  const a = login('phone-a');
  const b = login('phone-b');
  const before = record(a.id);
  assert.deepStrictEqual(before.coin_pools, [{ match_type: 'battle_royale', ruvo_coins: 500 }]); // a full pool to start
  patch(a.id, { resources: { highest_ruvo_coins: 250 }, coin_pools: [{ match_type: 'battle_royale', ruvo_coins: 40 }], match_passes: 1 });
  const other = record(b.id);

  const after = accounts.applyMatchResult(a.id, 'battle_royale',
    { Currency: 55, Stars: 9, XpFromParticipation: 30, XpFromKills: 12, BoxTokens: 24 }, TOKENS_PER_BOX);
  const r = record(a.id);
  // The pool pays 40 of the 55 coins and is empty afterwards.
  assert.deepStrictEqual([after.coins, r.resources.ruvo_coins, r.coin_pools[0].ruvo_coins], [40, before.resources.ruvo_coins + 40, 0]);
  assert.deepStrictEqual([after.xp, after.xpAfter, r.resources.xp], [42, before.resources.xp + 42, before.resources.xp + 42]);
  assert.deepStrictEqual([after.stars, r.resources.stars], [9, before.resources.stars + 9]);
  assert.deepStrictEqual([after.highestStars, after.highestCoins], [Math.max(before.resources.highest_stars, r.resources.stars), r.resources.ruvo_coins]);
  // 3 tokens + 24 = 27: two more boxes and 7 tokens left.
  assert.deepStrictEqual([after.tokensAfter, after.boxesAfter], [7, before.resources.match_boxes.battle_royale + 2]);
  assert.deepStrictEqual([r.resources.match_tokens.battle_royale, r.resources.match_boxes.battle_royale], [7, after.boxesAfter]);
  assert.deepStrictEqual([after.hadPass, after.matchPassesAfter, r.match_passes], [true, 0, 0]);
  assert.deepStrictEqual(record(b.id), other); // only that account's record

  // No pass left: none used. A match type without a pool pays no coins; training keeps no tokens.
  const rows = [
    ['coin_rush', { Currency: 20, BoxTokens: 4 }, { coins: 0, tokensAfter: 4, boxesAfter: 0, hadPass: false }],
    ['training', { Currency: 20, BoxTokens: 4 }, { coins: 0, tokensAfter: 0, boxesAfter: 0, hadPass: false }],
    ['battle_royale', { Currency: -5, Stars: 'x', BoxTokens: 3.9, XpFromKills: -2 }, { coins: 0, tokensAfter: 0, boxesAfter: after.boxesAfter + 1, hadPass: false }],
  ];
  for (const [type, row, want] of rows) {
    const got = accounts.applyMatchResult(a.id, type, row, TOKENS_PER_BOX);
    assert.deepStrictEqual({ coins: got.coins, tokensAfter: got.tokensAfter, boxesAfter: got.boxesAfter, hadPass: got.hadPass }, want, type);
  }
  assert.strictEqual(record(a.id).resources.match_tokens.training, undefined);
  assert.strictEqual(record(a.id).resources.stars, r.resources.stars);
  assert.throws(() => accounts.applyMatchResult("x' OR '1'='1", 'battle_royale', { Stars: 1 }, TOKENS_PER_BOX), /no such account/);
  store.close();
});

test('the sums stop at the 32-bit bound', () => {
  const { store, accounts, login, record, patch } = setup();
  const a = login('phone-a');
  patch(a.id, { resources: { xp: 0x7ffffff0 } });
  const after = accounts.applyMatchResult(a.id, 'battle_royale', { XpFromParticipation: 1e12 }, TOKENS_PER_BOX);
  assert.deepStrictEqual([after.xpAfter, record(a.id).resources.xp], [0x7fffffff, 0x7fffffff]);
  store.close();
});

async function post(base, route, body) {
  const res = await fetch(base + route, { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify(body || {}) });
  return { status: res.status, body: await res.json() };
}

test('the test control applies a scripted result and relays it with the record after it', async () => {
  const b = await startBackend();
  let socket;
  try {
    const account = (await post(b.base, '/register')).body;
    socket = io(`${b.base}/mm`, { transports: ['websocket'], reconnection: false });
    const messages = [];
    socket.on('message', (m) => messages.push(decode(m)));
    await new Promise((resolve) => socket.on('connect', resolve));
    await new Promise((resolve) => socket.emit('auth', encode({ id: account.id, auth_key: account.auth }), resolve));

    const row = { Currency: 30, CurrencyFromRank: 30, Stars: 2, XpFromParticipation: 10, BoxTokens: 8, Rank: 1 };
    const { body } = await post(b.base, '/__test/match_results', { account_id: account.id, match_type: 'battle_royale', row });
    assert.strictEqual(body.sent, 1);
    const m = await until(() => messages.find((x) => x.Name === 'match_results'), 'the relayed results');
    const r = body.record;
    assert.deepStrictEqual(
      [m.match_type, m.ruvo_coins, m.stars, m.xp, m.player_xp_after, m.tokens_after, m.boxes_after, m.highest_ruvo_coins,
        m.highest_stars, m.match_passes_after, m.had_pass, m.big_boxes_after],
      ['battle_royale', 30, 2, 10, r.resources.xp, r.resources.match_tokens.battle_royale, r.resources.match_boxes.battle_royale,
        r.resources.highest_ruvo_coins, r.resources.highest_stars, r.match_passes, true, r.resources.big_boxes]);
    assert.strictEqual((await post(b.base, '/__test/match_results', { account_id: 'nobody', row })).status, 404);
  } finally {
    if (socket) socket.close();
    await stop(b.child);
  }
});
