'use strict';
// The game's tables: the folder list, the server chain's tables and their fields.
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { QueryEngine } = require('../src/gql/engine');
const { parseArgs } = require('../src/args');

const fixtures = path.join(__dirname, '..', 'fixtures', 'tables');
const shared = path.join(__dirname, '..', 'tables');

test('--game-tables reads the real roster first and the shared folder after it', () => {
  const opts = parseArgs(['--game-tables']);
  assert.deepStrictEqual(opts.tables, [fixtures, shared]);
  assert.strictEqual(parseArgs([]).tables, null);
  const engine = new QueryEngine(opts.tables);
  assert.deepStrictEqual(engine.run('from ruvans_data').items.map((r) => r.ruvan_id), ['blaze', 'frost', 'thorn', 'volt', 'rook']);
  assert.strictEqual(engine.run('from npcs_data').count, 2); // only in the shared folder
  assert.strictEqual(engine.run('one from server_bot_difficulty_settings').items[0].stars_cap, 2000);
  assert.strictEqual(new QueryEngine(shared).run('from ruvans_data').items[0].id, 'ruvan_scout');
});

test('every query of the server chain has rows with the fields its records read', () => {
  const engine = new QueryEngine([fixtures, shared]);
  const fields = {
    'one from server_bot_difficulty_settings': ['matches_with_ruvan_cap', 'tournament_max_difficulty', 'min_local_play_matches_to_ignore_human_player_hp_ratio'],
    'one from local_play_bot_difficulty_settings': ['stars_cap', 'human_player_replacement_difficulty'],
    'from ruvan_level_economy': ['level', 'power_required', 'gem_cost', 'speed_bonus_pct', 'health_bonus_pct', 'damage_bonus_pct', 'super_bonus_pct', 'reward_type'],
    'pairing_skill_settings': ['max_skill_points', 'winner_points_addon', 'loser_points_reduction'],
    'royale_kill_rewards_v1': ['kills', 'stars', 'xp'],
    'from solo_match_player_currency_drops_when_killed': ['match_type', 'rank', 'regular_match_drop', 'tournament_drop'],
    'from solo_match_player_currency_drops_when_killed_for_local_play': ['match_type', 'rank', 'regular_match_drop', 'tournament_drop'],
    'from authority_ruvan_skins_data': ['bot_skin_chance'],
    'from ruvan_skins': ['skin_id', 'ruvan_id', 'order_in_client', 'name'],
    // The arena skins are asked for by the table's name alone.
    'match_daily_arena_skin': ['match_type', 'day_of_week', 'skin_id'],
    // The client's remote models.
    'xp_road_v2': ['level', 'item_type', 'item_size', 'display_id', 'xp_required'],
    'xp_road_gold_v2': ['level', 'item_type', 'item_size', 'display_id', 'xp_required'],
    'stars_road_v2': ['level', 'item_type', 'item_size', 'display_id', 'stars_required'],
    'stars_road_gold_v2': ['level', 'item_type', 'item_size', 'display_id', 'stars_required'],
    'one from match_box_economy_settings': ['box_token_cost'],
  };
  for (const [query, keys] of Object.entries(fields)) {
    const reply = engine.run(query);
    assert.strictEqual(reply.error, null, query);
    assert.ok(reply.count > 0, query);
    for (const row of reply.items) for (const key of keys) assert.ok(key in row, `${query}: ${key}`);
  }
  const levels = engine.run('from ruvan_level_economy').items.map((r) => r.level);
  assert.strictEqual(new Set(levels).size, levels.length);
  const ruvans = new Set(engine.run('from ruvans_data').items.map((r) => r.ruvan_id));
  for (const skin of engine.run('from ruvan_skins').items) assert.ok(ruvans.has(skin.ruvan_id.toLowerCase()), skin.skin_id);
  // One skin for every match type on every weekday.
  const skins = engine.run('match_daily_arena_skin').items.map((r) => `${r.match_type}/${r.day_of_week}`);
  assert.strictEqual(new Set(skins).size, skins.length);
  for (const type of ['battle_royale', 'coin_rush', 'dungeon_royale', 'rooftop_madness', 'teleport_royale'])
    for (const day of ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat']) assert.ok(skins.includes(`${type}/${day}`), `${type}/${day}`);
  const drops = engine.run('from solo_match_player_currency_drops_when_killed').items.map((r) => `${r.match_type}/${r.rank}`);
  assert.strictEqual(new Set(drops).size, drops.length);
});
