'use strict';
// The account record in the store: the login reply's account half and the per-account
// queries read it, each for its own account only.
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { Store } = require('../src/store');
const { Accounts } = require('../src/http/accounts');
const { QueryEngine } = require('../src/gql/engine');

function setup() {
  const store = new Store(':memory:');
  const queries = new QueryEngine([path.join(__dirname, '..', 'fixtures', 'tables'), path.join(__dirname, '..', 'tables')]);
  const accounts = new Accounts(store, { test: true, catalogue: () => queries.run('from ruvan_skins').items });
  const routes = accounts.routes();
  const tests = accounts.testRoutes();
  return { store, queries, accounts, routes, tests };
}

test('the login reply carries the account record and the skin catalogue', () => {
  const { routes, tests, queries, store } = setup();
  const first = routes['POST /device_id_login']({ d_id: 'phone-1' });
  tests['POST /__test/account_record']({
    id: first.id,
    record: { resources: { gems: 77, stars: 3 }, match_passes: 2, coin_pools: [{ match_type: 'coin_rush', ruvo_coins: 40 }] },
  });
  const reply = routes['POST /device_id_login']({ d_id: 'phone-1' });
  assert.strictEqual(reply.id, first.id);
  assert.notStrictEqual(reply.auth, first.auth);
  assert.strictEqual(reply.resources.gems, 77);
  assert.strictEqual(reply.resources.stars, 3);
  assert.strictEqual(reply.resources.xp, first.resources.xp); // the rest of the block stays
  assert.strictEqual(reply.match_passes, 2);
  assert.deepStrictEqual(reply.models.account_match_ruvo_coins_pool, [{ account_id: first.id, match_type: 'coin_rush', ruvo_coins: 40 }]);
  assert.deepStrictEqual(reply.models.ruvan_skins, queries.run('from ruvan_skins').items);
  assert.deepStrictEqual(tests['GET /__test/account_record']({ id: first.id }).resources, reply.resources);
  assert.throws(() => tests['POST /__test/account_record']({ id: first.id, record: { wallet: 1 } }), /no record field/);
  store.close();
});

test('per-account queries answer the asking account only, with the text as a bound value', () => {
  const { routes, tests, accounts, store } = setup();
  const a = routes['POST /device_id_login']({ d_id: 'phone-a' });
  const b = routes['POST /device_id_login']({ d_id: 'phone-b' });
  tests['POST /__test/account_record']({ id: a.id, record: { skin_ids: ['blaze_ember'], road_claims: { 'xp:regular': [1, 2] } } });
  tests['POST /__test/account_record']({ id: b.id, record: { skin_ids: ['frost_glacier'] } });
  const records = accounts.records;
  assert.deepStrictEqual(records.run('from account_ruvan_skins', a.id).items, [{ account_id: a.id, skin_ids: ['blaze_ember'] }]);
  assert.deepStrictEqual(records.run('from account_ruvan_skins', b.id).items[0].skin_ids, ['frost_glacier']);
  assert.deepStrictEqual(records.run('account_road_claim_data_v2', a.id).items,
    [{ account_id: a.id, type: 'xp:regular', claimed_levels: [1, 2] }]);
  assert.strictEqual(records.run('account_road_claim_data_v2', b.id).count, 0);
  // A where clause naming another account finds nothing of it.
  assert.strictEqual(records.run(`from account_ruvan_skins where account_id == "${b.id}"`, a.id).count, 0);
  assert.strictEqual(records.run('from ruvan_level_economy', a.id), null); // a shared table: not the record's
  // An id made of SQL is a value like any other.
  const odd = "x' OR '1'='1";
  assert.deepStrictEqual(records.run('from account_ruvan_skins', odd).items[0].skin_ids, []);
  assert.deepStrictEqual(records.run('from account_ruvan_skins', a.id).items[0].skin_ids, ['blaze_ember']);
  store.close();
});

// A new account's character is one the tables know: the game's tables have no "ruvan_scout",
// so the account starts with their first character, its power, level and unlock with it.
test('a new account starts with a character of the tables', () => {
  const cases = [
    { name: 'the game tables', roster: ['blaze', 'frost'], want: 'blaze' },
    { name: 'the default tables', roster: ['ruvan_scout', 'other'], want: 'ruvan_scout' },
    { name: 'no characters in the tables', roster: [], want: 'ruvan_scout' },
  ];
  for (const c of cases) {
    const store = new Store(':memory:');
    const accounts = new Accounts(store, { test: true, roster: () => c.roster });
    const reply = accounts.routes()['POST /device_id_login']({ d_id: 'phone-1' });
    assert.strictEqual(reply.default_ruvan, c.want, c.name);
    assert.deepStrictEqual(reply.resources.unlocked_ruvans, [c.want], c.name);
    assert.deepStrictEqual(reply.resources.ruvan_power, [{ name: c.want, power: 10 }], c.name);
    assert.deepStrictEqual(reply.resources.ruvan_levels, [{ name: c.want, level: 2 }], c.name);
    store.close();
  }
});

// The game's tables carry the match types' settings, which the client needs to show and play
// them; other tables leave the fixture's (none).
test('the login reply carries the match settings of the game tables', () => {
  const rows = (dirs) => {
    const queries = new QueryEngine(dirs);
    const store = new Store(':memory:');
    const accounts = new Accounts(store, {
      test: true,
      matchSettings: () => { const r = queries.run('from match_settings_v1').items; return r.length ? r : null; },
    });
    const reply = accounts.routes()['POST /device_id_login']({ d_id: 'phone-1' });
    store.close();
    return reply.models.match_settings_v1;
  };
  const game = rows([path.join(__dirname, '..', 'fixtures', 'tables'), path.join(__dirname, '..', 'tables')]);
  assert.deepStrictEqual(game.map((r) => r.match_type), ['battle_royale', 'practice']);
  assert.deepStrictEqual(rows([path.join(__dirname, '..', 'tables')]), []);
});
