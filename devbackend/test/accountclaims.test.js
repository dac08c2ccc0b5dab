'use strict';
// Claims and purchases against the account record: each checked, applied once in one
// transaction, and refused without a change.
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { Store } = require('../src/store');
const { Accounts } = require('../src/http/accounts');
const { QueryEngine } = require('../src/gql/engine');
const { AccountClaims } = require('../src/lobby/accountclaims');

function setup(record = {}) {
  const store = new Store(':memory:');
  const queries = new QueryEngine([path.join(__dirname, '..', 'fixtures', 'tables'), path.join(__dirname, '..', 'tables')]);
  const accounts = new Accounts(store, { test: true });
  const claims = new AccountClaims({ accounts, queries });
  const login = accounts.routes()['POST /device_id_login']({ d_id: 'phone-1' });
  accounts.testRoutes()['POST /__test/account_record']({ id: login.id, record });
  const call = (ep, body) => claims.call(login.id, ep, JSON.stringify(body));
  const rec = () => accounts.records.get(login.id);
  return { store, accounts, claims, login, call, rec, routes: claims.routes() };
}

// The login fixture's character is ruvan_scout: level 2, power 10; the account holds 15 gems.
test('a level-up is paid with gems once power and gems suffice', () => {
  const cases = [
    { name: 'power short', res: { gems: 100, ruvan_power: [{ name: 'ruvan_scout', power: 29 }] }, status: 800 },
    { name: 'gems short', res: { gems: 19, ruvan_power: [{ name: 'ruvan_scout', power: 30 }] }, status: 800 },
    { name: 'exact', res: { gems: 20, ruvan_power: [{ name: 'ruvan_scout', power: 30 }] }, status: 0,
      reply: { gems_after: 0, ruvan_level_after: 3, ruvan_power_after: 30 } },
  ];
  for (const c of cases) {
    const { call, rec, store } = setup({ resources: c.res });
    const before = rec();
    const reply = call('upgrade_ruvan', { ruvan_id: 'ruvan_scout' });
    assert.strictEqual(reply.status, c.status, c.name);
    if (c.status === 0) {
      assert.deepStrictEqual({ ...reply, status: undefined }, { ...c.reply, status: undefined }, c.name);
      assert.strictEqual(rec().resources.gems, 0);
      assert.strictEqual(rec().resources.ruvan_levels[0].level, 3);
    } else {
      assert.deepStrictEqual(rec(), before, c.name);
    }
    store.close();
  }
  const { call, store } = setup();
  assert.strictEqual(call('upgrade_ruvan', { ruvan_id: 'ghost' }).status, 404);
  store.close();
});

test('a character road level is claimed once it is reached, and once only', () => {
  const { call, rec, store } = setup({ resources: { ruvan_levels: [{ name: 'ruvan_scout', level: 3 }] } });
  assert.strictEqual(call('claim_ruvan_road_reward', { ruvan_id: 'ruvan_scout', level: 4 }).status, 403);
  assert.strictEqual(call('claim_ruvan_road_reward', { ruvan_id: 'ruvan_scout', level: 1 }).status, 404);
  const coins = rec().resources.ruvo_coins;
  const power = call('claim_ruvan_road_reward', { ruvan_id: 'ruvan_scout', level: 2 }); // "power"
  assert.strictEqual(power.status, 0);
  assert.deepStrictEqual(power.power_by_ruvan, { ruvan_scout: 15 });
  const third = call('claim_ruvan_road_reward', { ruvan_id: 'ruvan_scout', level: 3 }); // "ruvo_coins_m"
  assert.strictEqual(third.ruvo_coins, 50);
  assert.strictEqual(rec().resources.ruvo_coins, coins + 50);
  assert.strictEqual(rec().resources.ruvan_power[0].power, 25);
  assert.strictEqual(call('claim_ruvan_road_reward', { ruvan_id: 'ruvan_scout', level: 2 }).status, 601);
  assert.deepStrictEqual(rec().ruvan_road_claims, { ruvan_scout: [2, 3] });
  store.close();
});

test('packages and tickets are claimed only while held', () => {
  const { call, rec, claims, login, accounts, store } = setup();
  assert.strictEqual(call('claim_package', { package_id: 'pkg_1' }).status, 404);
  claims.testRoutes()['POST /__test/claims/give']({ id: login.id, packages: ['pkg_1'], tickets: ['ticket_1'] });
  const count = accounts.records.run('count account_claimable_packages', login.id);
  assert.strictEqual(count.count, 1);
  const gems = rec().resources.gems;
  const pkg = call('claim_package', { package_id: 'pkg_1', mail_id: 'm1' });
  assert.strictEqual(pkg.status, 0);
  assert.deepStrictEqual([pkg.gems, pkg.ruvo_coins, pkg.claimable_package_group_id_credits], [10, 40, { daily: 1 }]);
  assert.strictEqual(rec().resources.gems, gems + 10);
  const again = call('claim_package', { package_id: 'pkg_1' });
  assert.strictEqual(again.status, 601);
  assert.strictEqual(again.gems, undefined); // nothing granted twice
  assert.strictEqual(rec().resources.gems, gems + 10);
  assert.strictEqual(accounts.records.run('count account_claimable_packages', login.id).count, 0);

  const stars = rec().resources.stars;
  assert.deepStrictEqual(call('claim_tournament_stars', { ticket_id: 'ticket_1' }), { status: 0, stars: 12 });
  assert.strictEqual(call('claim_tournament_stars', { ticket_id: 'ticket_1' }).status, 601);
  assert.strictEqual(call('claim_tournament_stars', { ticket_id: 'ticket_2' }).status, 404);
  assert.strictEqual(rec().resources.stars, stars + 12);
  store.close();
});

test("a match type's box is opened while one is held", () => {
  const { call, rec, store } = setup();
  assert.strictEqual(rec().resources.match_boxes.battle_royale, 1);
  const box = call('claim_match_type_ruvo_box', { match_type: 'battle_royale' });
  assert.strictEqual(box.status, 0);
  assert.strictEqual(box.ruvo_coins, 60);
  assert.strictEqual(call('claim_match_type_ruvo_box', { match_type: 'battle_royale' }).status, 800);
  assert.strictEqual(call('claim_match_type_ruvo_box', { match_type: 'nope' }).status, 404);
  assert.strictEqual(rec().resources.match_boxes.battle_royale, 0);
  store.close();
});

test('the gold pass costs its gems once; verification needs its token', () => {
  const { routes, login, rec, store } = setup({ resources: { gems: 99 } });
  const auth = { id: login.id, auth: login.auth };
  assert.strictEqual(routes['POST /api/purchase_goldpass_with_gems'](auth).status, 800);
  assert.strictEqual(rec().resources.gems, 99);
  store.close();
  const s2 = setup({ resources: { gems: 100 } });
  const auth2 = { id: s2.login.id, auth: s2.login.auth };
  assert.strictEqual(s2.routes['POST /api/purchase_goldpass_with_gems'](auth2).status, 0);
  assert.strictEqual(s2.rec().resources.gems, 0);
  assert.strictEqual(s2.rec().resources.is_goldpass_active, true);
  assert.strictEqual(s2.routes['POST /api/purchase_goldpass_with_gems'](auth2).status, 601);
  assert.throws(() => s2.routes['POST /api/purchase_goldpass_with_gems']({ id: s2.login.id, auth: 'x' }), /not authenticated/);

  assert.strictEqual(s2.routes['POST /complete_verify']({ ...auth2, token: '123456' }).status, 404);
  assert.strictEqual(s2.routes['POST /begin_verify']({ ...auth2, first_name: '', last_name: '', email: '', address: '' }).status, 0);
  assert.strictEqual(s2.routes['POST /complete_verify']({ ...auth2, token: '000000' }).status, 400);
  assert.strictEqual(s2.routes['POST /complete_verify']({ ...auth2, token: '123456' }).status, 0);
  assert.strictEqual(s2.routes['POST /complete_verify']({ ...auth2, token: '123456' }).status, 601);
  s2.store.close();
});

test('an xp or stars road level is claimed once reached, its gold half only with the gold pass', () => {
  const { call, rec, store } = setup({ resources: { xp: 160, stars: 30, is_goldpass_active: false } });
  const claim = (road_type, road_level, gold_pass = false) => call('claim_road_item', { road_type, road_level, gold_pass });
  assert.strictEqual(claim('xp', 3).status, 403); // 300 xp needed
  assert.strictEqual(claim('xp', 9).status, 404);
  assert.strictEqual(claim('pizza', 1).status, 400);
  const coins = rec().resources.ruvo_coins;
  assert.strictEqual(claim('xp', 1).ruvo_coins, 25);
  assert.strictEqual(rec().resources.ruvo_coins, coins + 25);
  assert.strictEqual(claim('xp', 1).status, 601);
  assert.strictEqual(rec().resources.ruvo_coins, coins + 25);
  assert.strictEqual(claim('xp', 1, true).status, 403);
  assert.strictEqual(claim('stars', 2).status, 0); // power, to the default character
  assert.deepStrictEqual(rec().road_claims['xp:regular'], [1]);
  store.close();
});
