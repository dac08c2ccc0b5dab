'use strict';
// Each account's record in the SQLite store, the one source of its balances and belongings:
// the resources block and the match passes of the login reply, the default character, the
// owned skins, the road claims (per road half and per character), the coin pools and the
// packages and tickets it holds. The
// login reply's account half and the lobby's per-account queries are read from it, always
// for the account the request authenticated as. Statements take their values as bound
// parameters.
const fs = require('fs');
const path = require('path');
const { parse, QueryError } = require('../gql/parser');
const { compare } = require('../gql/engine');

const FIXTURE = path.join(__dirname, '..', '..', 'fixtures', 'device_id_login.json');
// The login reply's keys that come from the account record.
const LOGIN_KEYS = ['resources', 'big_box_cost', 'match_passes', 'match_passes_max', 'match_passes_to_gain',
  'match_passes_refill_cooldown', 'match_passes_seconds_left_to_refill', 'default_ruvan'];
const ROAD_HALVES = ['xp:regular', 'xp:gold', 'stars:regular', 'stars:gold'];
const PER_ACCOUNT_TABLES = ['account_road_claim_data_v2', 'account_ruvan_skins', 'account_ruvan_road_claim_data',
  'account_match_ruvo_coins_pool', 'account_claimable_packages'];

function isObject(v) { return v !== null && typeof v === 'object' && !Array.isArray(v); }

// What a new account starts with: the fixture's account half, no skins, no claims, and a full
// coin pool for each match type that has a pool size. `roster` is the characters the tables
// know; when the fixture's character is not among them (the game's tables), the account starts
// with the roster's first one instead, so that its character can enter a match.
function startingRecord(roster = []) {
  const fixture = JSON.parse(fs.readFileSync(FIXTURE, 'utf8'));
  const record = {};
  for (const k of LOGIN_KEYS) record[k] = fixture[k];
  const own = fixture.default_ruvan;
  if (roster.length > 0 && !roster.includes(own)) {
    const first = roster[0];
    const res = record.resources;
    record.default_ruvan = first;
    res.ruvan_power = res.ruvan_power.map((r) => (r.name === own ? { ...r, name: first } : r));
    res.ruvan_levels = res.ruvan_levels.map((r) => (r.name === own ? { ...r, name: first } : r));
    res.unlocked_ruvans = res.unlocked_ruvans.map((n) => (n === own ? first : n));
  }
  record.skin_ids = [];
  record.road_claims = {};
  record.ruvan_road_claims = {};
  // Packages and tournament tickets the account holds (claims take them; test controls give them).
  record.packages = [];
  record.tickets = [];
  const sizes = (fixture.models && fixture.models.match_ruvo_coins_pool_size) || [];
  record.coin_pools = sizes.map((s) => ({ match_type: s.match_type, ruvo_coins: s.pool_size }));
  return record;
}

// A whole, non-negative amount of a result row (anything else counts 0), below 2^31.
function amount(v) {
  const n = Number(v);
  return Number.isFinite(n) && n > 0 ? Math.min(Math.trunc(n), 0x7fffffff) : 0;
}

// a + b stopping at the 32-bit signed bound.
function add32(a, b) { return Math.min((Number(a) || 0) + b, 0x7fffffff); }

class AccountRecords {
  // `roster()`: the enabled characters' ids in the tables' order (see startingRecord).
  constructor(store, { roster = () => [] } = {}) {
    this.roster = roster;
    this.db = store.db;
    this.db.exec('CREATE TABLE IF NOT EXISTS account_records (account_id TEXT PRIMARY KEY, record TEXT NOT NULL)');
    this.q = {
      get: this.db.prepare('SELECT record FROM account_records WHERE account_id = ?'),
      insert: this.db.prepare('INSERT OR IGNORE INTO account_records (account_id, record) VALUES (?, ?)'),
      update: this.db.prepare('UPDATE account_records SET record = ? WHERE account_id = ?'),
    };
  }

  // The account's record, made from the starting record on first use.
  get(accountId) {
    if (typeof accountId !== 'string' || !accountId) throw new Error('no account');
    let row = this.q.get.get(accountId);
    if (!row) {
      this.q.insert.run(accountId, JSON.stringify(startingRecord(this.roster())));
      row = this.q.get.get(accountId);
    }
    return JSON.parse(row.record);
  }

  set(accountId, record) {
    this.get(accountId);
    this.q.update.run(JSON.stringify(record), accountId);
  }

  // Merges `patch` into the record: "resources" member by member (null takes a member out),
  // anything else replaced. Unknown keys are refused.
  patch(accountId, patch) {
    if (!isObject(patch)) throw Object.assign(new Error('the record patch is not an object'), { status: 400 });
    const record = this.get(accountId);
    for (const [k, v] of Object.entries(patch)) {
      if (!(k in record)) throw Object.assign(new Error(`no record field '${k}'`), { status: 400 });
      if (k === 'resources' && isObject(v)) {
        // Member by member; a null member leaves the block (a reply without that key).
        for (const [rk, rv] of Object.entries(v)) {
          if (rv === null) delete record.resources[rk];
          else record.resources[rk] = rv;
        }
      } else {
        record[k] = v;
      }
    }
    this.set(accountId, record);
    return record;
  }

  // The login reply's account half, and the account's own rows of the models block.
  loginHalf(accountId) {
    const record = this.get(accountId);
    const half = {};
    for (const k of LOGIN_KEYS) half[k] = record[k];
    half.account_match_ruvo_coins_pool = this.coinPools(accountId, record);
    return half;
  }

  coinPools(accountId, record = this.get(accountId)) {
    return (record.coin_pools || []).map((p) => ({ account_id: accountId, match_type: p.match_type, ruvo_coins: p.ruvo_coins }));
  }

  // Applies one match's rewards for one human player to its record, in one transaction, and
  // answers the record's values after it. `row` is the server's result row (Currency, Stars,
  // XpFromParticipation, XpFromKills, BoxTokens); `tokensPerBox` the box token cost. Coins
  // are paid only out of what is left in the account's pool of that match type (none without
  // a pool) and lower it; box tokens of a match type the record keeps none of are dropped;
  // one match pass is used when the player had one.
  applyMatchResult(accountId, matchType, row, tokensPerBox) {
    const apply = this.db.transaction(() => {
      const record = this.get(accountId);
      const res = record.resources || (record.resources = {});
      const xp = amount(row.XpFromParticipation) + amount(row.XpFromKills);
      const stars = amount(row.Stars);
      res.xp = add32(res.xp, xp);
      res.stars = add32(res.stars, stars);
      res.highest_stars = Math.max(Number(res.highest_stars) || 0, res.stars);

      const pools = Array.isArray(record.coin_pools) ? record.coin_pools : (record.coin_pools = []);
      const pool = pools.find((p) => p && p.match_type === matchType);
      const left = pool ? Math.max(0, Number(pool.ruvo_coins) || 0) : 0;
      const coins = Math.min(amount(row.Currency), left);
      if (pool) pool.ruvo_coins = left - coins;
      res.ruvo_coins = add32(res.ruvo_coins, coins);
      res.highest_ruvo_coins = Math.max(Number(res.highest_ruvo_coins) || 0, res.ruvo_coins);

      let tokensAfter = 0;
      let boxesAfter = 0;
      const tokens = isObject(res.match_tokens) ? res.match_tokens : null;
      const boxes = isObject(res.match_boxes) ? res.match_boxes : null;
      if (tokens && boxes && typeof matchType === 'string' && matchType in tokens && matchType in boxes) {
        tokensAfter = add32(tokens[matchType], amount(row.BoxTokens));
        boxesAfter = Number(boxes[matchType]) || 0;
        if (tokensPerBox > 0) {
          const won = Math.floor(tokensAfter / tokensPerBox);
          boxesAfter = add32(boxesAfter, won);
          tokensAfter -= won * tokensPerBox;
        }
        tokens[matchType] = tokensAfter;
        boxes[matchType] = boxesAfter;
      }

      const passes = Number(record.match_passes) || 0;
      const hadPass = passes > 0;
      if (hadPass) record.match_passes = passes - 1;
      this.q.update.run(JSON.stringify(record), accountId);
      return {
        xp, coins, stars, hadPass,
        xpAfter: res.xp,
        tokensAfter,
        boxesAfter,
        highestCoins: res.highest_ruvo_coins,
        highestStars: res.highest_stars,
        bigBoxesAfter: Number(res.big_boxes) || 0,
        goldenTokensAfter: Number(res.golden_tokens) || 0,
        matchPassesAfter: Number(record.match_passes) || 0,
        secondsToNextPass: Math.max(0, Math.ceil(Number(record.match_passes_seconds_left_to_refill) || 0)),
      };
    });
    return apply();
  }

  // The account's rows of a per-account table, or null for a table that is not one.
  rows(table, accountId) {
    if (!PER_ACCOUNT_TABLES.includes(table)) return null;
    const record = this.get(accountId);
    switch (table) {
      case 'account_road_claim_data_v2':
        return ROAD_HALVES.filter((t) => Array.isArray(record.road_claims[t]))
          .map((t) => ({ account_id: accountId, type: t, claimed_levels: record.road_claims[t] }));
      case 'account_ruvan_skins':
        return [{ account_id: accountId, skin_ids: record.skin_ids }];
      case 'account_ruvan_road_claim_data':
        return [{ account_id: accountId, claim_data: record.ruvan_road_claims }];
      case 'account_match_ruvo_coins_pool':
        return this.coinPools(accountId, record);
      case 'account_claimable_packages':
        return (Array.isArray(record.packages) ? record.packages : []).map((p) => ({ account_id: accountId, package_id: p }));
      default:
        return null;
    }
  }

  // Answers a query about a per-account table for the account; null for any other query.
  run(text, accountId) {
    let q;
    try { q = parse(text); } catch (e) { if (e instanceof QueryError) return null; throw e; }
    const all = this.rows(q.table, accountId);
    if (all === null) return null;
    const rows = all.filter((row) => q.conditions.every((c) => compare(row[c.column], c.op, c.value, Date.now())));
    if (q.kind === 'count') return { items: [], count: rows.length, error: null };
    const items = q.kind === 'one' ? rows.slice(0, 1) : rows;
    return { items, count: items.length, error: null };
  }
}

module.exports = { AccountRecords, startingRecord, LOGIN_KEYS };
