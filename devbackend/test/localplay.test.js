'use strict';
// Local matches against bots: the tutorial matches and the rewards kept on the account record,
// so that a later login sees what the client counted.
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { Store } = require('../src/store');
const { Accounts } = require('../src/http/accounts');
const { QueryEngine } = require('../src/gql/engine');
const { LocalPlay, LOCAL_MATCH_XP } = require('../src/lobby/localplay');

function setup(tutorialMatches = 3) {
  const store = new Store(':memory:');
  const queries = new QueryEngine([path.join(__dirname, '..', 'fixtures', 'tables'), path.join(__dirname, '..', 'tables')]);
  const accounts = new Accounts(store, { test: true });
  const localPlay = new LocalPlay({ accounts, queries, tokensPerBox: () => 10, tutorialMatches });
  const login = (d) => accounts.routes()['POST /device_id_login']({ d_id: d });
  const a = login('phone-a');
  const call = (ep, body, id = a.id) => localPlay.call(id, ep, JSON.stringify(body));
  const rec = (id = a.id) => accounts.records.get(id);
  return { store, accounts, localPlay, login, a, call, rec };
}

const regular = (o = {}) => ({ is_tournament: false, tournament_id: '', match_type: 'battle_royale', collected_currency: 30,
  rank: 2, kills: 1, ...o });

test('a new account has its tutorial matches; a rewarded match counts one down, kept for the next login', () => {
  const { call, rec, a, login } = setup(3);
  const data = call('get_local_play_tutorial_data', {});
  assert.deepStrictEqual(data, { status: 0, max_tutorial_matches: 3, tutorial_matches_left: 3,
    matches_left_to_force_loading_ruvans: 3, tutorial_end_xp_level: 0, did_complete_all_local_tournaments: false });

  const before = rec();
  const pool = before.coin_pools.find((p) => p.match_type === 'battle_royale').ruvo_coins;
  const reply = call('get_local_play_tutorial_rewards', regular());
  // 10 xp for the match and the kill rewards table's 10 for one kill; rank 2 gives 2 tokens.
  assert.deepStrictEqual(reply, { status: 0, ruvo_coins: 30, diamonds: 0, diamonds_from_kills: 0, diamonds_from_rank: 0,
    xp: LOCAL_MATCH_XP + 10, xp_from_kills: 10, box_tokens: 2,
    new_tokens_amount: (before.resources.match_tokens.battle_royale + 2) % 10,
    new_boxes_amount: before.resources.match_boxes.battle_royale + Math.floor((before.resources.match_tokens.battle_royale + 2) / 10),
    tournament_members_data: {} });
  const after = rec();
  assert.strictEqual(after.resources.ruvo_coins, before.resources.ruvo_coins + 30);
  assert.strictEqual(after.resources.xp, before.resources.xp + reply.xp);
  assert.strictEqual(after.coin_pools.find((p) => p.match_type === 'battle_royale').ruvo_coins, pool - 30);
  assert.strictEqual(after.match_passes, Math.max(0, before.match_passes - 1));
  assert.strictEqual(call('get_local_play_tutorial_data', {}).tutorial_matches_left, 2);
  // The same device logs in again: the same account, its record as the rewards left it.
  assert.strictEqual(login('phone-a').id, a.id);
  assert.strictEqual(call('get_local_play_tutorial_data', {}).tutorial_matches_left, 2);

  // Another account is untouched.
  const b = login('phone-b');
  assert.strictEqual(call('get_local_play_tutorial_data', {}, b.id).tutorial_matches_left, 3);
});

test('coins stop at the pool; beyond the tutorial the count goes below 0 as the client counts', () => {
  const { call, rec, accounts, a } = setup(1);
  accounts.records.patch(a.id, { coin_pools: [{ match_type: 'battle_royale', ruvo_coins: 12 }] });
  const rows = [
    [regular({ collected_currency: 50, rank: 1, kills: 0 }), { ruvo_coins: 12, box_tokens: 3, xp_from_kills: 0, left: 0 }],
    [regular({ collected_currency: 50, rank: 7, kills: 4 }), { ruvo_coins: 0, box_tokens: 0, xp_from_kills: 30, left: -1 }],
    // A match type without a pool pays no coins.
    [regular({ match_type: 'practice', collected_currency: 9 }), { ruvo_coins: 0, box_tokens: 2, xp_from_kills: 10, left: -2 }],
  ];
  for (const [body, want] of rows) {
    const r = call('get_local_play_tutorial_rewards', body);
    assert.deepStrictEqual({ ruvo_coins: r.ruvo_coins, box_tokens: r.box_tokens, xp_from_kills: r.xp_from_kills,
      left: call('get_local_play_tutorial_data', {}).tutorial_matches_left }, want, JSON.stringify(body));
  }
  assert.strictEqual(rec().coin_pools[0].ruvo_coins, 0);
});

test('a local tournament match pays diamonds and leaves the record alone', () => {
  const { call, rec } = setup(2);
  const before = rec();
  const r = call('get_local_play_tutorial_rewards', regular({ is_tournament: true, tournament_id: 't1', collected_currency: 7, rank: 1, kills: 2 }));
  assert.deepStrictEqual([r.status, r.diamonds, r.diamonds_from_kills, r.diamonds_from_rank, r.ruvo_coins], [0, 7, 2, 5, 0]);
  assert.deepStrictEqual(r.tournament_members_data, {});
  assert.deepStrictEqual(rec(), before);
});

test('a request that does not fit is refused with nothing applied', () => {
  const { call, rec, localPlay, a } = setup(2);
  call('get_local_play_tutorial_data', {});
  const before = rec();
  const bad = [
    regular({ match_type: '' }), regular({ match_type: 3 }), regular({ is_tournament: 'no' }), regular({ tournament_id: null }),
    regular({ collected_currency: -1 }), regular({ collected_currency: 1.5 }), regular({ rank: '1' }), regular({ kills: undefined }),
  ];
  for (const body of bad) assert.strictEqual(call('get_local_play_tutorial_rewards', body).status, 400, JSON.stringify(body));
  for (const text of ['not json', '[1]', 'null']) assert.strictEqual(localPlay.call(a.id, 'get_local_play_tutorial_rewards', text).status, 400, text);
  assert.deepStrictEqual(rec(), before);
  assert.strictEqual(localPlay.call(a.id, 'claim_package', '{}'), null, 'another endpoint is not answered here');
});

test('the test route lists the accounts that asked, with their balances', () => {
  const { call, localPlay, a, login } = setup(2);
  login('phone-b'); // never asked
  call('get_local_play_tutorial_data', {});
  call('get_local_play_tutorial_rewards', regular({ collected_currency: 5 }));
  const { accounts } = localPlay.testRoutes()['GET /__test/local_play']();
  assert.deepStrictEqual(accounts.map((x) => [x.id, x.local_play.tutorial_matches_left]), [[a.id, 1]]);
  assert.ok(Number.isInteger(accounts[0].ruvo_coins));
});

test('the test control sets what accounts made from then on get', () => {
  const { call, localPlay, login } = setup(2);
  const routes = localPlay.testRoutes();
  assert.throws(() => routes['POST /__test/local_play']({ tutorial_matches: -1 }), /whole number/);
  routes['POST /__test/local_play']({ tutorial_matches: 0 });
  const b = login('phone-b');
  assert.deepStrictEqual([call('get_local_play_tutorial_data', {}).tutorial_matches_left,
    call('get_local_play_tutorial_data', {}, b.id).tutorial_matches_left], [0, 0]);
});
