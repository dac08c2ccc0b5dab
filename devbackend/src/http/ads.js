'use strict';
// The rewarded-video ad server of the desktop's placeholder network, and the game's claim of
// the rewards it holds for an account:
//   POST /ads/showing {app_key, user_id, placement}  -> {showing_id, duration}; user_id is the
//        account id; placements and their rewards come from the table "ad_rewards"
//        ({placement, gems, ruvo_coins}), the duration from the test setting (default 5 s)
//   POST /ads/showing_complete {showing_id}          -> {status 0} and the showing's reward kept
//        as pending for its account, once, and only when its duration has passed since it was
//        issued (403 too early, 601 already credited, 404 unknown)
//   POST /api/claim_pending_ad_rewards {auth}         -> {gems, ruvo_coins} pending, added to the
//        account record's resources, then zero
// A showing at the rewarded-video road's placement pays that road's next milestone instead of
// its "ad_rewards" row (src/http/videoroad.js).
// Test mode: POST /__test/ads/duration {seconds}; GET /__test/ads/showings?user_id=.
const crypto = require('crypto');

function httpError(status, message) { return Object.assign(new Error(message), { status }); }

class Ads {
  constructor(store, accounts, queries, { clock = () => Date.now() } = {}) {
    this.db = store.db;
    this.accounts = accounts;
    this.queries = queries;
    this.clock = clock;
    this.durationSeconds = 5;
    this.videoRoad = null;  // set by the app: the road's milestones pay its placement's showings
    this.db.exec(`
      CREATE TABLE IF NOT EXISTS ad_showings (
        id TEXT PRIMARY KEY, account_id TEXT NOT NULL, placement TEXT NOT NULL,
        issued_at INTEGER NOT NULL, duration_ms INTEGER NOT NULL, credited INTEGER NOT NULL DEFAULT 0);
      CREATE TABLE IF NOT EXISTS ad_pending_rewards (
        account_id TEXT PRIMARY KEY, gems INTEGER NOT NULL DEFAULT 0, ruvo_coins INTEGER NOT NULL DEFAULT 0);
    `);
    this.q = {
      insert: this.db.prepare('INSERT INTO ad_showings (id, account_id, placement, issued_at, duration_ms) VALUES (?, ?, ?, ?, ?)'),
      get: this.db.prepare('SELECT * FROM ad_showings WHERE id = ?'),
      credit: this.db.prepare('UPDATE ad_showings SET credited = 1 WHERE id = ? AND credited = 0'),
      byAccount: this.db.prepare('SELECT * FROM ad_showings WHERE account_id = ? ORDER BY issued_at'),
      pending: this.db.prepare('SELECT * FROM ad_pending_rewards WHERE account_id = ?'),
      add: this.db.prepare(`INSERT INTO ad_pending_rewards (account_id, gems, ruvo_coins) VALUES (?, ?, ?)
        ON CONFLICT(account_id) DO UPDATE SET gems = gems + excluded.gems, ruvo_coins = ruvo_coins + excluded.ruvo_coins`),
      clear: this.db.prepare('DELETE FROM ad_pending_rewards WHERE account_id = ?'),
    };
  }

  reward(placement) {
    const rows = this.queries.run('from ad_rewards').items || [];
    const row = rows.find((r) => r.placement === placement);
    const n = (v) => (Number.isInteger(v) && v > 0 ? v : 0);
    return row ? { gems: n(row.gems), ruvo_coins: n(row.ruvo_coins) } : null;
  }

  showing(b) {
    const account = typeof b.user_id === 'string' ? this.accounts.q.byId.get(b.user_id) : undefined;
    if (!account) throw httpError(404, 'unknown user');
    if (typeof b.placement !== 'string' || !this.reward(b.placement)) throw httpError(404, 'unknown placement');
    const id = crypto.randomUUID();
    this.q.insert.run(id, account.id, b.placement, this.clock(), Math.round(this.durationSeconds * 1000));
    return { showing_id: id, duration: this.durationSeconds };
  }

  complete(b) {
    const row = typeof b.showing_id === 'string' ? this.q.get.get(b.showing_id) : undefined;
    if (!row) return { status: 404, reason: 'unknown showing' };
    if (this.clock() - row.issued_at < row.duration_ms) return { status: 403, reason: 'the video has not played through' };
    const credit = this.db.transaction(() => {
      // A road video pays its milestone: counted before this showing is marked credited.
      const road = this.videoRoad && this.videoRoad.isRoadPlacement(row.placement);
      const roadGems = road ? this.videoRoad.nextReward(this, row.account_id) : 0;
      if (this.q.credit.run(row.id).changes !== 1) return false;
      const r = road ? { gems: roadGems, ruvo_coins: 0 } : this.reward(row.placement) || { gems: 0, ruvo_coins: 0 };
      this.q.add.run(row.account_id, r.gems, r.ruvo_coins);
      return true;
    });
    return credit() ? { status: 0 } : { status: 601, reason: 'already credited' };
  }

  // Pays the account what is pending, into its account record, in one transaction.
  claim(b) {
    const account = this.accounts.authenticateByKey(b);
    const pay = this.db.transaction(() => {
      const p = this.q.pending.get(account.id) || { gems: 0, ruvo_coins: 0 };
      this.q.clear.run(account.id);
      if ((p.gems || p.ruvo_coins) && this.accounts.records) {
        const record = this.accounts.records.get(account.id);
        const r = record.resources || (record.resources = {});
        r.gems = (r.gems || 0) + p.gems;
        r.ruvo_coins = (r.ruvo_coins || 0) + p.ruvo_coins;
        r.highest_ruvo_coins = Math.max(r.highest_ruvo_coins || 0, r.ruvo_coins);
        this.accounts.records.set(account.id, record);
      }
      return { gems: p.gems, ruvo_coins: p.ruvo_coins };
    });
    return pay();
  }

  routes() {
    return {
      'POST /ads/showing': (b) => this.showing(b),
      'POST /ads/showing_complete': (b) => this.complete(b),
      'POST /api/claim_pending_ad_rewards': (b) => this.claim(b),
    };
  }

  testRoutes() {
    return {
      'POST /__test/ads/duration': (b) => { this.durationSeconds = Math.max(0, Number(b.seconds) || 0); return { ok: true }; },
      'GET /__test/ads/showings': (q) => this.q.byAccount.all(String(q.user_id || '')),
    };
  }
}

module.exports = { Ads };
