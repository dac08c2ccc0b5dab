'use strict';
// The shop's side of the lobby, answered from each account's record ("shop": purchase counts,
// package credits, the daily box's next time):
//
//   named lobby requests
//     purchase_with_gems {package}                   one offer of "ruvo_shop_offers" for its gem_cost
//     claim_package_with_credits {claimable_package_group_id, credits_left}   one package for one credit
//     get_dynamic_shop_offers                        the account's offer lists per category (none here)
//     get_account_daily_bonus_data                   {bonus_flag: {is_active, seconds_to_activate}}
//     claim_daily_bonus                              the daily box, then again 86400 s later
//   per-account queries
//     from account_shop_purchases, from account_claimable_package_credits
//
// Purchase statuses: 0 bought; 404 no such offer; 603 lifetime limit reached; 602 daily limit
// reached (a window is 86400 s from its first purchase); 800 not enough gems. A purchase is
// checked and applied in one SQLite transaction; what it grants (amounts, unlocks and package
// credits) comes from fixtures/shop_grants.json, the client sends the offer id only. Test
// controls (with --test): POST /__test/shop/daily {id, seconds_to_activate} moves the daily
// box's next time; POST /__test/shop/refusal {id, status, reason, credits: {group: n}} refuses the
// account's next purchase with `status` and `reason`, the credits still granted and stored.
const fs = require('fs');
const path = require('path');
const { parse, QueryError } = require('../gql/parser');
const { logger } = require('../log');

const log = logger('Shop');
const GRANTS = JSON.parse(fs.readFileSync(path.join(__dirname, '..', '..', 'fixtures', 'shop_grants.json'), 'utf8'));
const DAY_MS = 86400 * 1000;
const MAX_INT = 0x7fffffff;
const ACCOUNT_TABLES = ['account_shop_purchases', 'account_claimable_package_credits'];

function isObject(v) { return v !== null && typeof v === 'object' && !Array.isArray(v); }
function whole(v) { const n = Number(v); return Number.isInteger(n) && n > 0 ? Math.min(n, MAX_INT) : 0; }
function add32(a, b) { return Math.max(0, Math.min((Number(a) || 0) + b, MAX_INT)); }
function strings(v) { return Array.isArray(v) ? v.filter((s) => typeof s === 'string' && s) : []; }

// The record's shop block, made on first use.
function shopOf(record) {
  const shop = isObject(record.shop) ? record.shop : (record.shop = {});
  if (!isObject(shop.purchases)) shop.purchases = {};
  if (!Array.isArray(shop.credits)) shop.credits = [];
  if (typeof shop.daily_next !== 'number') shop.daily_next = 0;
  return shop;
}

// Applies `grant` to the record and answers the claim reply's fields.
function applyGrant(record, grant) {
  const g = isObject(grant) ? grant : {};
  const res = record.resources || (record.resources = {});
  const reply = { gems: whole(g.gems), ruvo_coins: whole(g.ruvo_coins), stars: whole(g.stars), skins: [], ruvans: [],
    match_types: [], power_by_ruvan: {}, prize_codes: {}, box_type: whole(g.box_type), claimable_package_group_id_credits: {} };
  res.gems = add32(res.gems, reply.gems);
  res.ruvo_coins = add32(res.ruvo_coins, reply.ruvo_coins);
  res.highest_ruvo_coins = Math.max(Number(res.highest_ruvo_coins) || 0, res.ruvo_coins);
  res.stars = add32(res.stars, reply.stars);
  res.highest_stars = Math.max(Number(res.highest_stars) || 0, res.stars);
  const owned = Array.isArray(record.skin_ids) ? record.skin_ids : (record.skin_ids = []);
  reply.skins = strings(g.skins).filter((s) => !owned.includes(s));
  owned.push(...reply.skins);
  const unlocked = Array.isArray(res.unlocked_ruvans) ? res.unlocked_ruvans : (res.unlocked_ruvans = []);
  reply.ruvans = strings(g.ruvans).filter((r) => !unlocked.includes(r));
  unlocked.push(...reply.ruvans);
  const enabled = Array.isArray(res.enabled_match_types) ? res.enabled_match_types : (res.enabled_match_types = []);
  reply.match_types = strings(g.match_types).filter((m) => !enabled.includes(m));
  enabled.push(...reply.match_types);
  const shop = shopOf(record);
  for (const [group, n] of Object.entries(isObject(g.credits) ? g.credits : {})) {
    const credits = whole(n);
    if (!credits) continue;
    let e = shop.credits.find((c) => c.group === group);
    if (!e) { e = { group, credits: 0 }; shop.credits.push(e); }
    e.credits = add32(e.credits, credits);
    reply.claimable_package_group_id_credits[group] = credits;
  }
  return reply;
}

// The purchase count of an offer as the limits read it now (a daily window past its end counts 0).
function countOf(entry, daily, now) {
  if (!entry) return 0;
  if (daily > 0 && now - entry.first > DAY_MS) return 0;
  return entry.purchases;
}

class Shop {
  constructor({ lobby, accounts, queries, now }) {
    this.lobby = lobby;
    this.records = accounts.records;
    this.db = accounts.records.db;
    this.queries = queries;
    this.now = now || (() => Date.now());
    this.refusals = new Map(); // account id -> the next purchase's refusal (test control)
  }

  offer(id) {
    return this.queries.run('from ruvo_shop_offers').items.find((o) => o && o.id === id) || null;
  }

  // Reads and writes one account's record in one transaction; `fn(record)` answers the reply.
  change(accountId, fn) {
    return this.db.transaction(() => {
      const record = this.records.get(accountId);
      const reply = fn(record);
      if (reply.status === 0) this.records.set(accountId, record);
      return reply;
    })();
  }

  purchase(accountId, body) {
    const refusal = this.refusals.get(accountId);
    if (refusal) {
      this.refusals.delete(accountId);
      return this.db.transaction(() => {
        const record = this.records.get(accountId);
        const granted = applyGrant(record, { credits: refusal.credits });
        this.records.set(accountId, record);
        return { status: refusal.status, reason: refusal.reason,
          claimable_package_group_id_credits: granted.claimable_package_group_id_credits };
      })();
    }
    const id = body && typeof body.package === 'string' ? body.package : '';
    const offer = this.offer(id);
    if (!offer) return { status: 404, reason: `no offer '${id}'` };
    return this.change(accountId, (record) => {
      const shop = shopOf(record);
      const now = this.now();
      const daily = whole(offer.max_daily_purchases);
      const lifetime = whole(offer.max_lifetime_purchases);
      const entry = shop.purchases[offer.id];
      if (lifetime > 0 && (entry ? entry.purchases : 0) >= lifetime) return { status: 603, reason: 'lifetime limit reached' };
      if (lifetime === 0 && daily > 0 && countOf(entry, daily, now) >= daily) return { status: 602, reason: 'daily limit reached' };
      const cost = whole(offer.gem_cost);
      const res = record.resources || (record.resources = {});
      if ((Number(res.gems) || 0) < cost) return { status: 800, reason: 'not enough gems' };
      res.gems = (Number(res.gems) || 0) - cost;
      if (daily > 0 || lifetime > 0) {
        if (!entry || (daily > 0 && now - entry.first > DAY_MS)) shop.purchases[offer.id] = { purchases: 1, first: now };
        else entry.purchases += 1;
      }
      log.info(`${accountId} bought ${offer.id} for ${cost} gems`);
      return { status: 0, ...applyGrant(record, (GRANTS.offers || {})[offer.id]) };
    });
  }

  claimPackage(accountId, body) {
    const group = body && typeof body.claimable_package_group_id === 'string' ? body.claimable_package_group_id : '';
    return this.change(accountId, (record) => {
      const shop = shopOf(record);
      const e = shop.credits.find((c) => c.group === group);
      if (!e || e.credits <= 0) return { status: 404, reason: `no credits for '${group}'` };
      e.credits -= 1;
      if (e.credits === 0) shop.credits.splice(shop.credits.indexOf(e), 1);
      return { status: 0, ...applyGrant(record, (GRANTS.package_groups || {})[group]) };
    });
  }

  dailyData(accountId) {
    const next = shopOf(this.records.get(accountId)).daily_next;
    const left = Math.max(0, next - this.now()) / 1000;
    return { status: 0, bonus_flag: { is_active: left <= 0, seconds_to_activate: left } };
  }

  claimDaily(accountId) {
    return this.change(accountId, (record) => {
      const shop = shopOf(record);
      const now = this.now();
      if (shop.daily_next > now) return { status: 602, reason: 'daily box not available yet' };
      shop.daily_next = now + DAY_MS;
      return { status: 0, ...applyGrant(record, GRANTS.daily_box), seconds_to_next_reset: DAY_MS / 1000 };
    });
  }

  // The account's rows of the shop's per-account tables, or null for any other query.
  run(text, accountId) {
    let q;
    try { q = parse(text); } catch (e) { if (e instanceof QueryError) return null; throw e; }
    if (!ACCOUNT_TABLES.includes(q.table) || q.conditions.length) return null;
    const shop = shopOf(this.records.get(accountId));
    const now = this.now();
    const rows = q.table === 'account_shop_purchases'
      ? Object.entries(shop.purchases).map(([id, e]) => ({ account_id: accountId, shop_offer_id: id, purchases: e.purchases,
        first_daily_purchase_time: Math.max(0, now - e.first) / 1000 }))
      : shop.credits.map((c) => ({ claimable_package_group_id: c.group, credits: c.credits }));
    if (q.kind === 'count') return { items: [], count: rows.length, error: null };
    const items = q.kind === 'one' ? rows.slice(0, 1) : rows;
    return { items, count: items.length, error: null };
  }

  install() {
    const authed = this.lobby._authed;
    authed('purchase_with_gems', (s, id, body, reply) => reply(this.purchase(id, body)));
    authed('claim_package_with_credits', (s, id, body, reply) => reply(this.claimPackage(id, body)));
    authed('get_dynamic_shop_offers', (s, id, body, reply) => reply({ status: 0, items: [] }));
    authed('get_account_daily_bonus_data', (s, id, body, reply) => reply(this.dailyData(id)));
    authed('claim_daily_bonus', (s, id, body, reply) => reply(this.claimDaily(id)));
    // The lobby answers the account's own tables from its record first.
    const records = this.records;
    const accountRun = records.run.bind(records);
    records.run = (text, accountId) => this.run(text, accountId) || accountRun(text, accountId);
    return this;
  }

  testRoutes() {
    return {
      'POST /__test/shop/daily': (b) => this.change(String(b.id), (record) => {
        shopOf(record).daily_next = this.now() + Math.max(0, Number(b.seconds_to_activate) || 0) * 1000;
        return { status: 0 };
      }),
      'POST /__test/shop/refusal': (b) => {
        const status = Number(b.status);
        if (!Number.isInteger(status) || status === 0) throw Object.assign(new Error('a refusal needs a non-zero status'), { status: 400 });
        this.records.get(String(b.id));
        this.refusals.set(String(b.id), { status, reason: typeof b.reason === 'string' ? b.reason : '',
          credits: isObject(b.credits) ? b.credits : {} });
        return { ok: true };
      },
    };
  }
}

// Installs the shop on the lobby; answers the test routes to add (none outside test mode).
function installShop(lobby, accounts, queries, test) {
  const shop = new Shop({ lobby, accounts, queries }).install();
  return test ? shop.testRoutes() : {};
}

module.exports = { Shop, installShop, applyGrant };
