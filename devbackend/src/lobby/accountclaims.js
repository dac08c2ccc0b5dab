'use strict';
// The account's reward claims and purchases, each checked against the account record and
// applied in one SQLite transaction, answered with the claim reply's fields:
//
//   lobby "call" endpoints
//     claim_road_item {road_type, road_level, gold_pass}
//                                                  a reached level of the xp or stars road (its
//                                                  gold half with the gold pass), once
//     claim_ruvan_road_reward {ruvan_id, level}   a reached level of a character's road, once
//     claim_package {package_id, mail_id, ...}     a package the account holds, once
//     claim_tournament_stars {ticket_id, ...}      a tournament ticket the account holds, once
//     claim_match_type_ruvo_box {match_type}       one of the match type's boxes
//     upgrade_ruvan {ruvan_id}                     one level, for the level's power and gems
//   HTTP (authenticated)
//     POST /api/purchase_goldpass_with_gems        the gold pass for goldpass_gem_cost gems
//     POST /begin_verify, POST /complete_verify    the owner's details, then the token
//
// Statuses: 0 done; 601 already done (nothing granted); 800 not enough power, gems or boxes;
// 404 unknown or not held; 400 a body that does not fit. What a claim grants comes from
// fixtures/claim_grants.json; the client sends ids only. Test controls (with --test) hand out
// packages and tickets:
//
//   POST /__test/claims/give {id, packages: [package id...], tickets: [ticket id...]}
const fs = require('fs');
const path = require('path');
const { logger } = require('../log');

const log = logger('Claims');
const GRANTS = JSON.parse(fs.readFileSync(path.join(__dirname, '..', '..', 'fixtures', 'claim_grants.json'), 'utf8'));
const LOGIN_FIXTURE = path.join(__dirname, '..', '..', 'fixtures', 'device_id_login.json');
const MAX_INT = 0x7fffffff;

const { isObject, answerCall } = require('./calls');
function positive(v) { const n = Number(v); return Number.isInteger(n) && n > 0 ? Math.min(n, MAX_INT) : 0; }
function add32(a, b) { return Math.max(0, Math.min((Number(a) || 0) + b, MAX_INT)); }
function httpError(status, message) { return Object.assign(new Error(message), { status }); }
function nameOf(v) { return typeof v === 'string' ? v : ''; }

// The entry of `list` ([{name, <field>}]) for `name` (letter case ignored), made when missing.
function entry(list, name, field, initial) {
  let e = list.find((x) => x && typeof x.name === 'string' && x.name.toLowerCase() === name.toLowerCase());
  if (!e) { e = { name, [field]: initial }; list.push(e); }
  return e;
}

function addUnique(list, values) {
  for (const v of values) if (typeof v === 'string' && v && !list.includes(v)) list.push(v);
}

// Applies `grant` to `record` and answers the claim reply's fields (non-positive amounts are
// never granted). "$ruvan" in a power grant names the claim's character.
function applyGrant(record, grant, ruvanId) {
  const res = record.resources || (record.resources = {});
  const reply = { skins: [], ruvans: [], match_types: [], ruvo_coins: 0, gems: 0, stars: 0, power_by_ruvan: {},
    prize_codes: {}, box_type: 0, claimable_package_group_id_credits: {} };
  const g = isObject(grant) ? grant : {};
  reply.gems = positive(g.gems);
  reply.ruvo_coins = positive(g.ruvo_coins);
  reply.stars = positive(g.stars);
  res.gems = add32(res.gems, reply.gems);
  res.ruvo_coins = add32(res.ruvo_coins, reply.ruvo_coins);
  res.highest_ruvo_coins = Math.max(Number(res.highest_ruvo_coins) || 0, res.ruvo_coins);
  res.stars = add32(res.stars, reply.stars);
  res.highest_stars = Math.max(Number(res.highest_stars) || 0, res.stars);
  const power = Array.isArray(res.ruvan_power) ? res.ruvan_power : (res.ruvan_power = []);
  for (const [k, v] of Object.entries(isObject(g.power_by_ruvan) ? g.power_by_ruvan : {})) {
    const id = k === '$ruvan' ? ruvanId : k;
    const amount = positive(v);
    if (!id || !amount) continue;
    const e = entry(power, id, 'power', 0);
    e.power = add32(e.power, amount);
    reply.power_by_ruvan[id] = (reply.power_by_ruvan[id] || 0) + amount;
  }
  const unlocked = Array.isArray(res.unlocked_ruvans) ? res.unlocked_ruvans : (res.unlocked_ruvans = []);
  const ruvans = (Array.isArray(g.ruvans) ? g.ruvans : []).filter((r) => typeof r === 'string' && !unlocked.includes(r));
  addUnique(unlocked, ruvans);
  reply.ruvans = ruvans;
  const skins = Array.isArray(record.skin_ids) ? record.skin_ids : (record.skin_ids = []);
  reply.skins = (Array.isArray(g.skins) ? g.skins : []).filter((s) => typeof s === 'string' && !skins.includes(s));
  addUnique(skins, reply.skins);
  const enabled = Array.isArray(res.enabled_match_types) ? res.enabled_match_types : (res.enabled_match_types = []);
  reply.match_types = (Array.isArray(g.match_types) ? g.match_types : []).filter((m) => typeof m === 'string' && !enabled.includes(m));
  addUnique(enabled, reply.match_types);
  if (isObject(g.prize_codes)) {
    const codes = isObject(record.prize_codes) ? record.prize_codes : (record.prize_codes = {});
    for (const [code, prize] of Object.entries(g.prize_codes)) {
      codes[code] = prize;
      reply.prize_codes[code] = prize;
    }
  }
  if (isObject(g.claimable_package_group_id_credits)) {
    const credits = isObject(record.package_credits) ? record.package_credits : (record.package_credits = {});
    for (const [group, v] of Object.entries(g.claimable_package_group_id_credits)) {
      const n = positive(v);
      if (!n) continue;
      credits[group] = add32(credits[group], n);
      reply.claimable_package_group_id_credits[group] = n;
    }
  }
  if (Number.isInteger(g.box_type)) reply.box_type = g.box_type;
  return reply;
}

function levelOf(res, ruvanId) {
  const e = (Array.isArray(res.ruvan_levels) ? res.ruvan_levels : []).find((x) => x && nameOf(x.name).toLowerCase() === ruvanId.toLowerCase());
  return e ? Number(e.level) || 1 : 1;
}
function powerOf(res, ruvanId) {
  const e = (Array.isArray(res.ruvan_power) ? res.ruvan_power : []).find((x) => x && nameOf(x.name).toLowerCase() === ruvanId.toLowerCase());
  return e ? Number(e.power) || 0 : 0;
}
function isUnlocked(res, ruvanId) {
  return (Array.isArray(res.unlocked_ruvans) ? res.unlocked_ruvans : []).some((r) => nameOf(r).toLowerCase() === ruvanId.toLowerCase());
}

class AccountClaims {
  constructor({ accounts, queries }) {
    this.accounts = accounts;
    this.records = accounts.records;
    this.queries = queries;
    this.db = accounts.db;
  }

  // Runs `fn(record)` on the account's record in one transaction; the record is stored when
  // `fn` answers status 0.
  change(accountId, fn) {
    const run = this.db.transaction(() => {
      const record = this.records.get(accountId);
      const reply = fn(record);
      if (reply.status === 0) this.records.set(accountId, record);
      return reply;
    });
    return run();
  }

  economyRow(level) {
    return this.queries.run('from ruvan_level_economy').items.find((r) => Number(r.level) === level) || null;
  }
  maxLevel() {
    return this.queries.run('from ruvan_level_economy').items.reduce((m, r) => Math.max(m, Number(r.level) || 0), 0);
  }

  // The lobby's call endpoints: ep -> (accountId, body) -> reply.
  calls() {
    return {
      claim_road_item: (id, b) => this.change(id, (record) => {
        const type = nameOf(b.road_type);
        const level = Number(b.road_level);
        const gold = b.gold_pass === true;
        if (!['xp', 'stars'].includes(type) || !Number.isInteger(level)) return { status: 400, reason: 'bad claim' };
        const table = `${type}_road${gold ? '_gold' : ''}_v2`;
        const row = this.queries.run(`from ${table}`).items.find((r) => Number(r.level) === level);
        if (!row) return { status: 404, reason: 'No such road level' };
        const res = record.resources || (record.resources = {});
        const progress = Number(type === 'xp' ? res.xp : res.stars) || 0;
        if (progress < Number(type === 'xp' ? row.xp_required : row.stars_required)) return { status: 403, reason: 'Level not reached' };
        if (gold && !res.is_goldpass_active) return { status: 403, reason: 'No gold pass' };
        const claims = isObject(record.road_claims) ? record.road_claims : (record.road_claims = {});
        const half = `${type}:${gold ? 'gold' : 'regular'}`;
        const list = Array.isArray(claims[half]) ? claims[half] : (claims[half] = []);
        if (list.includes(level)) return { status: 601, reason: 'Already claimed' };
        list.push(level);
        const sizes = GRANTS.road_items[row.item_type] || {};
        let grant = sizes[nameOf(row.item_size)] || sizes[''] || {};
        if (row.item_type === 'ruvan') grant = { ruvans: [row.display_id] };
        if (row.item_type === 'skin') grant = { skins: [row.display_id] };
        if (row.item_type === 'match_type') grant = { match_types: [row.display_id] };
        const unlocked = Array.isArray(res.unlocked_ruvans) ? res.unlocked_ruvans : [];
        const powerRuvan = nameOf(record.default_ruvan) || nameOf(unlocked[0]);
        return { status: 0, ...applyGrant(record, grant, powerRuvan) };
      }),
      claim_ruvan_road_reward: (id, b) => this.change(id, (record) => {
        const ruvanId = nameOf(b.ruvan_id);
        const level = Number(b.level);
        const res = record.resources || {};
        if (!ruvanId || !Number.isInteger(level)) return { status: 400, reason: 'bad claim' };
        const row = this.economyRow(level);
        if (level < 2 || !row || !isUnlocked(res, ruvanId)) return { status: 404, reason: 'No such road level' };
        if (level > levelOf(res, ruvanId)) return { status: 403, reason: 'Level not reached' };
        const claims = isObject(record.ruvan_road_claims) ? record.ruvan_road_claims : (record.ruvan_road_claims = {});
        const list = Array.isArray(claims[ruvanId]) ? claims[ruvanId] : (claims[ruvanId] = []);
        if (list.includes(level)) return { status: 601, reason: 'Already claimed' };
        list.push(level);
        return { status: 0, ...applyGrant(record, GRANTS.ruvan_road[row.reward_type], ruvanId) };
      }),
      claim_package: (id, b) => this.change(id, (record) => {
        const packageId = nameOf(b.package_id);
        const held = Array.isArray(record.packages) ? record.packages : (record.packages = []);
        const claimed = Array.isArray(record.claimed_packages) ? record.claimed_packages : (record.claimed_packages = []);
        if (claimed.includes(packageId) && !held.includes(packageId)) return { status: 601, reason: 'Already claimed' };
        if (!held.includes(packageId) || !GRANTS.packages[packageId]) return { status: 404, reason: 'No such package' };
        held.splice(held.indexOf(packageId), 1);
        claimed.push(packageId);
        return { status: 0, ...applyGrant(record, GRANTS.packages[packageId], '') };
      }),
      claim_tournament_stars: (id, b) => this.change(id, (record) => {
        const ticketId = nameOf(b.ticket_id);
        const held = Array.isArray(record.tickets) ? record.tickets : (record.tickets = []);
        const used = Array.isArray(record.used_tickets) ? record.used_tickets : (record.used_tickets = []);
        if (used.includes(ticketId) && !held.includes(ticketId)) return { status: 601, reason: 'Already claimed' };
        if (!held.includes(ticketId) || !GRANTS.tickets[ticketId]) return { status: 404, reason: 'No such ticket' };
        held.splice(held.indexOf(ticketId), 1);
        used.push(ticketId);
        return { status: 0, stars: applyGrant(record, { stars: GRANTS.tickets[ticketId].stars }, '').stars };
      }),
      claim_match_type_ruvo_box: (id, b) => this.change(id, (record) => {
        const matchType = nameOf(b.match_type);
        const res = record.resources || (record.resources = {});
        const boxes = isObject(res.match_boxes) ? res.match_boxes : null;
        if (!boxes || !(matchType in boxes)) return { status: 404, reason: 'No such match type' };
        if (!(Number(boxes[matchType]) > 0)) return { status: 800, reason: 'No box to open' };
        boxes[matchType] = Number(boxes[matchType]) - 1;
        return { status: 0, ...applyGrant(record, GRANTS.match_type_box, '') };
      }),
      upgrade_ruvan: (id, b) => this.change(id, (record) => {
        const ruvanId = nameOf(b.ruvan_id);
        const res = record.resources || (record.resources = {});
        if (!ruvanId || !isUnlocked(res, ruvanId)) return { status: 404, reason: 'No such character' };
        const level = levelOf(res, ruvanId);
        if (level >= this.maxLevel()) return { status: 403, reason: 'Highest level reached' };
        const row = this.economyRow(level) || { power_required: 0, gem_cost: 0 };
        const power = powerOf(res, ruvanId);
        const gems = Number(res.gems) || 0;
        if (power < Number(row.power_required) || gems < Number(row.gem_cost)) return { status: 800, reason: 'Not enough resources' };
        res.gems = gems - Number(row.gem_cost);
        const levels = Array.isArray(res.ruvan_levels) ? res.ruvan_levels : (res.ruvan_levels = []);
        entry(levels, ruvanId, 'level', 1).level = level + 1;
        return { status: 0, gems_after: res.gems, ruvan_level_after: level + 1, ruvan_power_after: power };
      }),
    };
  }

  // Answers a lobby "call" for one of the endpoints above; null for any other endpoint.
  call(accountId, ep, bodyText) {
    return answerCall(this.calls(), accountId, ep, bodyText, log);
  }

  goldPassCost() {
    const fixture = JSON.parse(fs.readFileSync(LOGIN_FIXTURE, 'utf8'));
    const settings = fixture.models && fixture.models.shop_and_road_settings_v1;
    return settings ? Math.max(0, Number(settings.goldpass_gem_cost) || 0) : 0;
  }

  routes() {
    return this.accounts.wrap({
      'POST /api/purchase_goldpass_with_gems': (b) => {
        const account = this.accounts.authenticate(b);
        return this.change(account.id, (record) => {
          const res = record.resources || (record.resources = {});
          if (res.is_goldpass_active) return { status: 601 };
          const cost = this.goldPassCost();
          if ((Number(res.gems) || 0) < cost) return { status: 800 };
          res.gems = (Number(res.gems) || 0) - cost;
          res.is_goldpass_active = true;
          return { status: 0 };
        });
      },
      'POST /begin_verify': (b) => {
        const account = this.accounts.authenticate(b);
        for (const k of ['first_name', 'last_name', 'email', 'address'])
          if (typeof b[k] !== 'string') return { status: 400, reason: `no ${k}` };
        return this.change(account.id, (record) => {
          record.verification = { state: 'pending' };
          return { status: 0, reason: '' };
        });
      },
      'POST /complete_verify': (b) => {
        const account = this.accounts.authenticate(b);
        return this.change(account.id, (record) => {
          const v = isObject(record.verification) ? record.verification : null;
          if (!v) return { status: 404, reason: 'No verification begun' };
          if (v.state === 'verified') return { status: 601, reason: 'Already verified' };
          if (b.token !== GRANTS.verify_token) return { status: 400, reason: 'Wrong token' };
          v.state = 'verified';
          return { status: 0, reason: '' };
        });
      },
    });
  }

  testRoutes() {
    return {
      'POST /__test/claims/give': (b) => {
        const account = typeof b.id === 'string' ? this.accounts.q.byId.get(b.id) : undefined;
        if (!account) throw httpError(404, 'no such account');
        const record = this.records.get(account.id);
        const packages = Array.isArray(record.packages) ? record.packages : (record.packages = []);
        const tickets = Array.isArray(record.tickets) ? record.tickets : (record.tickets = []);
        for (const p of Array.isArray(b.packages) ? b.packages : []) if (typeof p === 'string') packages.push(p);
        for (const t of Array.isArray(b.tickets) ? b.tickets : []) if (typeof t === 'string') tickets.push(t);
        this.records.set(account.id, record);
        return record;
      },
    };
  }
}

module.exports = { AccountClaims, applyGrant, GRANTS };
