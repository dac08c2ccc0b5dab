'use strict';
// The backend's HTTP side: accounts in the SQLite store, the login paths and the
// authenticated paths of the backend client. Auth keys are random, live in the store and are
// never logged. Every path answers a POST with JSON.
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const { logger } = require('../log');
const { AccountRecords } = require('./accountrecords');
const { gameTypes } = require('../orchestrator/matchconfig');

const log = logger('Accounts');
const FIXTURE = path.join(__dirname, '..', '..', 'fixtures', 'device_id_login.json');
const MAX_TEXT = 200;

function httpError(status, message) { return Object.assign(new Error(message), { status }); }

function text(v) { return typeof v === 'string' ? v : ''; }

class Accounts {
  // `catalogue()`: the skin catalogue rows the login reply's models carry.
  // `matchSettings()`: the match types' settings rows the login reply's models carry, or null
  // for the fixture's.
  constructor(store, { test = false, catalogue = () => [], roster = () => [], matchSettings = () => null } = {}) {
    this.matchSettings = matchSettings;
    this.db = store.db;
    this.test = test;
    this.catalogue = catalogue;
    // Test mode: the bodies received, in order, for the tests to read.
    this.bodies = [];
    this.db.exec(`
      CREATE TABLE IF NOT EXISTS accounts (
        id TEXT PRIMARY KEY, auth TEXT NOT NULL, public_id TEXT NOT NULL UNIQUE, name TEXT NOT NULL DEFAULT '',
        device_id TEXT UNIQUE, data TEXT NOT NULL DEFAULT '{}');
    `);
    this.q = {
      byId: this.db.prepare('SELECT * FROM accounts WHERE id = ?'),
      byDevice: this.db.prepare('SELECT * FROM accounts WHERE device_id = ?'),
      byAuth: this.db.prepare('SELECT * FROM accounts WHERE auth = ?'),
      insert: this.db.prepare('INSERT INTO accounts (id, auth, public_id, name, device_id) VALUES (?, ?, ?, ?, ?)'),
      setAuth: this.db.prepare('UPDATE accounts SET auth = ? WHERE id = ?'),
      setName: this.db.prepare('UPDATE accounts SET name = ? WHERE id = ?'),
      setData: this.db.prepare('UPDATE accounts SET data = ? WHERE id = ?'),
    };
    // Test control: path -> how many of its next requests answer HTTP 500.
    this.failures = new Map();
    this.records = new AccountRecords(store, { roster });
  }

  create(deviceId) {
    const id = crypto.randomUUID();
    const publicId = crypto.randomBytes(6).toString('hex');
    this.q.insert.run(id, crypto.randomBytes(24).toString('hex'), publicId, '', deviceId || null);
    this.records.get(id); // its record starts with the account
    return this.q.byId.get(id);
  }

  // A new auth key at each login (the previous one stops working).
  login(account) {
    const auth = crypto.randomBytes(24).toString('hex');
    this.q.setAuth.run(auth, account.id);
    return { id: account.id, auth, name: account.name, public_id: account.public_id, status: 0 };
  }

  authenticate(body) {
    const account = typeof body.id === 'string' ? this.q.byId.get(body.id) : undefined;
    const given = Buffer.from(text(body.auth));
    const known = Buffer.from(account ? account.auth : '');
    if (!account || given.length !== known.length || !crypto.timingSafeEqual(given, known)) throw httpError(401, 'not authenticated');
    return account;
  }

  // The direct calls under /api/ carry only the auth key.
  authenticateByKey(body) {
    const account = typeof body.auth === 'string' && body.auth ? this.q.byAuth.get(body.auth) : undefined;
    if (!account) throw httpError(401, 'not authenticated');
    return account;
  }

  data(account) { return JSON.parse(account.data); }

  routes() {
    const r = {
      'POST /register': () => this.login(this.create(null)),
      'POST /login': (b) => {
        const account = typeof b.id === 'string' ? this.q.byId.get(b.id) : undefined;
        if (!account) return { status: 400, reason: 'unknown account' };
        return this.login(account);
      },
      'POST /dlogin': (b) => this.login(this.deviceAccount(b.d_id)),
      'POST /device_id_login': (b) => {
        const account = this.deviceAccount(b.d_id);
        const reply = this.login(account);
        return this.gameLoginReply(account, reply);
      },
      'POST /update': (b) => {
        const account = this.authenticate(b);
        if (b.name !== undefined) {
          if (typeof b.name !== 'string' || b.name.length > MAX_TEXT) throw httpError(400, 'bad name');
          this.q.setName.run(b.name, account.id);
        }
        const data = this.data(account);
        for (const k of ['saw_tutorial', 'first_name', 'last_name', 'email', 'address'])
          if (b[k] !== undefined) data[k] = typeof b[k] === 'string' ? b[k].slice(0, MAX_TEXT) : !!b[k];
        this.q.setData.run(JSON.stringify(data), account.id);
        return { status: 0 };
      },
      'POST /verify_email': (b) => {
        const account = this.authenticate(b);
        const data = this.data(account);
        if (data.email_verified) return { status: 2 };
        if (!Number.isInteger(b.token) || b.token !== 123456) return { status: 1 };
        data.email_verified = true;
        this.q.setData.run(JSON.stringify(data), account.id);
        return { status: 0 };
      },
      'POST /get_shop': (b) => {
        this.authenticate(b);
        return { items: [{ id: 1, name: 'Gems x10', desc: 'Ten gems', cost: 100, order: 0, is_available: true, image_url: '' }] };
      },
      'POST /purchase': (b) => {
        this.authenticate(b);
        return b.item_id === 1 ? { status: 0, desc: 'bought' } : { status: 1, desc: 'item not available' };
      },
    };
    return this.wrap(r);
  }

  // The test mode's view of HTTP paths, for these routes and any other the app adds through
  // it: each body is recorded, and a path answers HTTP 500 while the test control asks for
  // failures on it.
  wrap(r) {
    const wrapped = {};
    for (const [key, fn] of Object.entries(r)) {
      const p = key.split(' ')[1];
      wrapped[key] = (input, req) => {
        if (this.test) this.bodies.push({ path: p, body: input });
        const left = this.failures.get(p) || 0;
        if (left > 0) {
          this.failures.set(p, left - 1);
          throw httpError(500, 'failure asked for by test');
        }
        return fn(input, req);
      };
    }
    return wrapped;
  }

  // The game's login reply: the shared settings of the fixture, the account's half from its
  // record (balances, passes, default character, its coin pools), the skin catalogue and the
  // team sizes and counts of every match type.
  gameLoginReply(account, credentials) {
    const fixture = JSON.parse(fs.readFileSync(FIXTURE, 'utf8'));
    const { account_match_ruvo_coins_pool: pools, ...half } = this.records.loginHalf(account.id);
    const data = this.data(account);
    const models = { ...fixture.models, account_match_ruvo_coins_pool: pools, ruvan_skins: this.catalogue() };
    const settings = this.matchSettings();
    if (settings) models.match_settings_v1 = settings;
    return {
      ...fixture, ...half, models, game_types: gameTypes(),
      first_name: text(data.first_name), last_name: text(data.last_name), address: text(data.address),
      id: credentials.id, auth: credentials.auth, name: credentials.name, public_id: credentials.public_id, status: 0,
    };
  }

  // One match's rewards for a known account, applied to its record (see AccountRecords).
  applyMatchResult(accountId, matchType, row, tokensPerBox) {
    if (typeof accountId !== 'string' || !this.q.byId.get(accountId)) throw httpError(404, 'no such account');
    return this.records.applyMatchResult(accountId, matchType, row || {}, tokensPerBox);
  }

  deviceAccount(deviceId) {
    if (typeof deviceId !== 'string' || !deviceId || deviceId.length > MAX_TEXT) throw httpError(400, 'bad device id');
    const existing = this.q.byDevice.get(deviceId);
    if (existing) return existing;
    log.info('new device account');
    return this.create(deviceId);
  }

  testRoutes() {
    return {
      'GET /__test/http_bodies': (q) => this.bodies.filter((b) => !q.path || b.path === q.path),
      'POST /__test/http_fail': (b) => { this.failures.set(String(b.path), Number(b.count || 1)); return { ok: true }; },
      'GET /__test/account_record': (q) => {
        const a = this.q.byId.get(String(q.id));
        return a ? this.records.get(a.id) : {};
      },
      'POST /__test/account_record': (b) => {
        const a = typeof b.id === 'string' ? this.q.byId.get(b.id) : undefined;
        if (!a) throw httpError(404, 'no such account');
        return this.records.patch(a.id, b.record);
      },
      // Every account in the store, oldest first (a test finds the one its client made).
      'GET /__test/accounts': () => this.db.prepare('SELECT id, public_id, name, device_id FROM accounts ORDER BY rowid').all(),
      'GET /__test/account': (q) => {
        const a = this.q.byId.get(String(q.id));
        return a ? { id: a.id, name: a.name, public_id: a.public_id, device_id: a.device_id, data: JSON.parse(a.data) } : {};
      },
    };
  }
}

module.exports = { Accounts };
