'use strict';
// The shop over the lobby socket: purchases by status, checked against the account record,
// package credits spent one claim at a time, the daily box and the account's shop queries.
const test = require('node:test');
const assert = require('node:assert');
const { io } = require('socket.io-client');
const { encode, decode } = require('../src/payload');
const { startBackend, stop } = require('../test-support/backend-process');

async function post(base, route, body) {
  const res = await fetch(base + route, { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify(body || {}) });
  return res.json();
}

async function client(base) {
  const account = await post(base, '/register');
  const socket = io(`${base}/mm`, { transports: ['websocket'], reconnection: false });
  await new Promise((resolve) => socket.on('connect', resolve));
  await new Promise((resolve) => socket.emit('auth', encode({ id: account.id, auth_key: account.auth }), resolve));
  const request = (event, body) => new Promise((resolve) => socket.emit(event, encode(body || {}), (r) => resolve(decode(r))));
  const record = async () => (await fetch(`${base}/__test/account_record?id=${account.id}`)).json();
  const setGems = (gems) => post(base, '/__test/account_record', { id: account.id, record: { resources: { gems } } });
  const gql = async (q) => (await request('gql', { q })).gql;
  return { account, socket, request, record, setGems, gql };
}

test('purchases: each status, the gems, the counts and the grants', async () => {
  const b = await startBackend();
  let c;
  try {
    c = await client(b.base);
    await c.setGems(100);
    const cases = [
      // [offer, status, gems after]
      ['nothing_like_it', 404, 100],
      ['daily_coins', 0, 95],
      ['daily_coins', 0, 90],
      ['daily_coins', 0, 85],
      ['daily_coins', 602, 85],
      ['starter_pack', 0, 77],
      ['starter_pack', 603, 77],
    ];
    for (const [offer, status, gems] of cases) {
      const reply = await c.request('purchase_with_gems', { package: offer });
      assert.strictEqual(reply.status, status, `${offer}: ${JSON.stringify(reply)}`);
      assert.strictEqual((await c.record()).resources.gems, gems, offer);
    }
    await c.setGems(3);
    const poor = await c.request('purchase_with_gems', { package: 'coins_bag' });
    assert.strictEqual(poor.status, 800);
    assert.strictEqual((await c.record()).resources.gems, 3);

    const coinsBefore = (await c.record()).resources.ruvo_coins;
    await c.setGems(10);
    const bag = await c.request('purchase_with_gems', { package: 'coins_bag' });
    assert.deepStrictEqual([bag.status, bag.ruvo_coins, bag.gems], [0, 300, 0]);
    assert.strictEqual((await c.record()).resources.ruvo_coins, coinsBefore + 300);

    const rows = (await c.gql('from account_shop_purchases')).items.map((r) => [r.shop_offer_id, r.purchases]);
    assert.deepStrictEqual(rows, [['daily_coins', 3], ['starter_pack', 1]]);
  } finally {
    if (c) c.socket.close();
    await stop(b.child);
  }
});

test('package credits: granted by a purchase, spent one claim each, then refused', async () => {
  const b = await startBackend();
  let c;
  try {
    c = await client(b.base);
    await c.setGems(8);
    const bought = await c.request('purchase_with_gems', { package: 'starter_pack' });
    assert.deepStrictEqual(bought.claimable_package_group_id_credits, { pkg_group_a: 2, pkg_group_b: 1 });
    const credits = async () => (await c.gql('from account_claimable_package_credits')).items.map((r) => [r.claimable_package_group_id, r.credits]);
    assert.deepStrictEqual(await credits(), [['pkg_group_a', 2], ['pkg_group_b', 1]]);
    const claim = (group) => c.request('claim_package_with_credits', { claimable_package_group_id: group, credits_left: 0 });
    assert.deepStrictEqual([(await claim('pkg_group_a')).gems, (await claim('pkg_group_a')).gems], [3, 3]);
    assert.strictEqual((await claim('pkg_group_a')).status, 404);
    assert.strictEqual((await claim('pkg_group_b')).ruvo_coins, 50);
    assert.deepStrictEqual(await credits(), []);
    assert.strictEqual((await c.record()).resources.gems, 6);
  } finally {
    if (c) c.socket.close();
    await stop(b.child);
  }
});

test('daily box: available for a new account, claimed once, then counting down', async () => {
  const b = await startBackend();
  let c;
  try {
    c = await client(b.base);
    assert.deepStrictEqual((await c.request('get_account_daily_bonus_data')).bonus_flag, { is_active: true, seconds_to_activate: 0 });
    const claimed = await c.request('claim_daily_bonus');
    assert.deepStrictEqual([claimed.status, claimed.seconds_to_next_reset, claimed.box_type], [0, 86400, 1]);
    assert.strictEqual((await c.request('claim_daily_bonus')).status, 602);
    const flag = (await c.request('get_account_daily_bonus_data')).bonus_flag;
    assert.strictEqual(flag.is_active, false);
    assert.ok(flag.seconds_to_activate > 86390 && flag.seconds_to_activate <= 86400, String(flag.seconds_to_activate));
    await post(b.base, '/__test/shop/daily', { id: c.account.id, seconds_to_activate: 0 });
    assert.strictEqual((await c.request('claim_daily_bonus')).status, 0);
  } finally {
    if (c) c.socket.close();
    await stop(b.child);
  }
});

test('daily windows: a purchase past the window restarts the count', () => {
  const { Shop } = require('../src/lobby/shop');
  let now = 1000;
  const record = { resources: { gems: 100 } };
  const accounts = { records: { db: { transaction: (fn) => fn }, get: () => record, set: () => {}, run: () => null } };
  const queries = { run: () => ({ items: [{ id: 'd', gem_cost: 1, max_daily_purchases: 2, max_lifetime_purchases: 0 }] }) };
  const shop = new Shop({ lobby: null, accounts, queries, now: () => now });
  const buy = () => shop.purchase('acc', { package: 'd' }).status;
  assert.deepStrictEqual([buy(), buy(), buy()], [0, 0, 602]);
  now += 86400 * 1000;
  assert.strictEqual(buy(), 602, 'the window lasts 86400 s');
  now += 1;
  assert.deepStrictEqual([buy(), buy(), buy()], [0, 0, 602]);
});

test('a refusal set by the test control answers the next purchase once, its credits stored', async () => {
  const b = await startBackend();
  let c;
  try {
    c = await client(b.base);
    await c.setGems(100);
    assert.strictEqual((await post(b.base, '/__test/shop/refusal', { id: c.account.id, status: 0 })).error !== undefined, true);
    await post(b.base, '/__test/shop/refusal', { id: c.account.id, status: 602, reason: 'later', credits: { pkg_group_b: 1 } });
    const refused = await c.request('purchase_with_gems', { package: 'coins_bag' });
    assert.deepStrictEqual([refused.status, refused.reason, refused.claimable_package_group_id_credits], [602, 'later', { pkg_group_b: 1 }]);
    const record = await c.record();
    assert.strictEqual(record.resources.gems, 100, 'nothing bought');
    assert.deepStrictEqual(record.shop.credits, [{ group: 'pkg_group_b', credits: 1 }]);
    assert.deepStrictEqual(record.shop.purchases, {});
    assert.strictEqual((await c.request('purchase_with_gems', { package: 'coins_bag' })).status, 0, 'once only');
  } finally {
    if (c) c.socket.close();
    await stop(b.child);
  }
});
