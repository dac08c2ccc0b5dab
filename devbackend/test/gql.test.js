'use strict';
// The query language: parser and engine, table by table.
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { parse, QueryError } = require('../src/gql/parser');
const { QueryEngine } = require('../src/gql/engine');

test('parser: the forms the senders use', () => {
  const cases = [
    ['from ruvans_data', { kind: 'rows', table: 'ruvans_data', conditions: [] }],
    ['ruvans_data', { kind: 'rows', table: 'ruvans_data', conditions: [] }],
    ['one from server_bot_difficulty_settings', { kind: 'one', table: 'server_bot_difficulty_settings', conditions: [] }],
    ['count account_claimable_packages', { kind: 'count', table: 'account_claimable_packages', conditions: [] }],
    ['from ruvans_data where is_enabled == True',
      { kind: 'rows', table: 'ruvans_data', conditions: [{ column: 'is_enabled', op: '==', value: { type: 'bool', value: true } }] }],
    ['from promo_popups where expiration_time > now',
      { kind: 'rows', table: 'promo_popups', conditions: [{ column: 'expiration_time', op: '>', value: { type: 'now' } }] }],
    ['from open_tournament where id == T-2024_01',
      { kind: 'rows', table: 'open_tournament', conditions: [{ column: 'id', op: '==', value: { type: 'text', value: 'T-2024_01' } }] }],
    ['from t where a >= 2 and b != "x y"',
      { kind: 'rows', table: 't', conditions: [
        { column: 'a', op: '>=', value: { type: 'number', value: 2 } },
        { column: 'b', op: '!=', value: { type: 'text', value: 'x y' } }] }],
  ];
  for (const [text, expected] of cases) assert.deepStrictEqual(parse(text), expected, text);
});

test('parser: what it does not understand is an error that says so', () => {
  const cases = [
    ['', /empty query/],
    ['from', /table name is missing/],
    ['one ruvans_data', /'one' must be followed by 'from'/],
    ['from ruvans_data where', /condition is missing/],
    ['from ruvans_data where is_enabled', /comparison/],
    ['from ruvans_data where is_enabled ==', /needs a value/],
    ['from ruvans_data extra', /unexpected 'extra'/],
    ['from ruvans_data; drop table x', /unexpected ';'/],
    ['from ../secrets', /unexpected '\/'|not a table name/],
    ['from t where a == "open', /unterminated text/],
    ['from t where a == process.exit', /is not a value/],
  ];
  for (const [text, pattern] of cases) assert.throws(() => parse(text), (e) => e instanceof QueryError && pattern.test(e.message), text);
});

test('engine: rows, one, count and conditions over the JSON tables', () => {
  const engine = new QueryEngine(path.join(__dirname, '..', 'tables'));
  const ids = (r) => r.items.map((i) => i.id);
  const cases = [
    ['from ruvans_data', ['ruvan_scout', 'ruvan_tank', 'ruvan_prototype'], 3],
    ['ruvans_data', ['ruvan_scout', 'ruvan_tank', 'ruvan_prototype'], 3],
    ['from ruvans_data where is_enabled == True', ['ruvan_scout', 'ruvan_tank'], 2],
    ['from ruvans_data where health > 95 and is_enabled == true', ['ruvan_scout', 'ruvan_tank'], 2],
    ['one from ruvans_data', ['ruvan_scout'], 1],
    ['from promo_popups where expiration_time > now', ['promo_new'], 1],
    ['from open_tournament where id == T-2024_02', ['T-2024_02'], 1],
    ['from open_tournament where id == nope', [], 0],
  ];
  for (const [q, expected, count] of cases) {
    const r = engine.run(q);
    assert.strictEqual(r.error, null, q);
    assert.deepStrictEqual(ids(r), expected, q);
    assert.strictEqual(r.count, count, q);
  }
  assert.deepStrictEqual(engine.run('count account_claimable_packages'), { items: [], count: 2, error: null });
});

test('engine: a query it does not understand, or an unknown table, replies with an error and no rows', () => {
  const engine = new QueryEngine(path.join(__dirname, '..', 'tables'));
  for (const q of ['from no_such_table', 'from ruvans_data where', 'select * from ruvans_data', 'from ..']) {
    const r = engine.run(q);
    assert.deepStrictEqual(r.items, [], q);
    assert.strictEqual(r.count, 0, q);
    assert.match(r.error, /^query not understood: /, q);
  }
});
