'use strict';
// The receivers of the client's social app events and install attribution, stored in SQLite in
// arrival order:
//   "POST /appevents/batch"      {app_id, records: [{type, event, parameters, ...}]}
//   "POST /attribution/start"    {dev_key, device_id, is_debug} -> the install's conversion data
//   "POST /attribution/events"   {dev_key, device_id, is_debug, records: [{type, event, values, ...}]}
// A batch is capped in records; anything malformed is refused with 400. The developer key is
// never stored or logged. Test mode reads them back at "GET /__test/appevents",
// "GET /__test/attribution/installs" and "GET /__test/attribution/events" (each takes ?event= or
// ?device_id= where it applies).
const { logger } = require('../log');

const log = logger('AppEvents');
const MAX_RECORDS = 1000;

function httpError(status, message) { return Object.assign(new Error(message), { status }); }
const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

function checkRecords(body, what) {
  if (!isObject(body) || !Array.isArray(body.records)) throw httpError(400, `not ${what} batch`);
  if (body.records.length > MAX_RECORDS) throw httpError(400, `batch over ${MAX_RECORDS} records`);
  for (const r of body.records) {
    if (!isObject(r) || typeof r.type !== 'string' || typeof r.event !== 'string') {
      throw httpError(400, 'a record is not an object with a type and an event');
    }
  }
}

function checkInstall(body) {
  if (!isObject(body) || typeof body.dev_key !== 'string' || typeof body.device_id !== 'string' || !body.device_id) {
    throw httpError(400, 'not an attribution request (dev_key, device_id)');
  }
}

class AppEvents {
  constructor(store) {
    this.db = store.db;
    this.db.exec(`
      CREATE TABLE IF NOT EXISTS app_events (
        seq INTEGER PRIMARY KEY AUTOINCREMENT, received_at INTEGER NOT NULL, app_id TEXT NOT NULL,
        event TEXT NOT NULL, record TEXT NOT NULL);
      CREATE TABLE IF NOT EXISTS attribution_installs (
        seq INTEGER PRIMARY KEY AUTOINCREMENT, received_at INTEGER NOT NULL, device_id TEXT NOT NULL,
        is_debug INTEGER NOT NULL, first_launch INTEGER NOT NULL);
      CREATE TABLE IF NOT EXISTS attribution_events (
        seq INTEGER PRIMARY KEY AUTOINCREMENT, received_at INTEGER NOT NULL, device_id TEXT NOT NULL,
        is_debug INTEGER NOT NULL, event TEXT NOT NULL, record TEXT NOT NULL);
    `);
    this.q = {
      insertEvent: this.db.prepare('INSERT INTO app_events (received_at, app_id, event, record) VALUES (?, ?, ?, ?)'),
      events: this.db.prepare('SELECT * FROM app_events ORDER BY seq'),
      eventsNamed: this.db.prepare('SELECT * FROM app_events WHERE event = ? ORDER BY seq'),
      firstInstall: this.db.prepare('SELECT * FROM attribution_installs WHERE device_id = ? ORDER BY seq LIMIT 1'),
      insertInstall: this.db.prepare(
        'INSERT INTO attribution_installs (received_at, device_id, is_debug, first_launch) VALUES (?, ?, ?, ?)'),
      installs: this.db.prepare('SELECT * FROM attribution_installs ORDER BY seq'),
      insertAttributed: this.db.prepare(
        'INSERT INTO attribution_events (received_at, device_id, is_debug, event, record) VALUES (?, ?, ?, ?, ?)'),
      attributed: this.db.prepare('SELECT * FROM attribution_events ORDER BY seq'),
      attributedNamed: this.db.prepare('SELECT * FROM attribution_events WHERE event = ? ORDER BY seq'),
    };
  }

  receiveAppEvents(body) {
    checkRecords(body, 'an app-events');
    if (typeof body.app_id !== 'string') throw httpError(400, 'app events without an app_id');
    const now = Date.now();
    this.db.transaction(() => {
      for (const r of body.records) this.q.insertEvent.run(now, body.app_id, r.event, JSON.stringify(r));
    })();
    log.debug(`stored ${body.records.length} app event(s)`);
    return { ok: true, stored: body.records.length };
  }

  // The conversion data of an install: organic always; the first start of a device is its
  // first launch, later ones are not.
  startAttribution(body) {
    checkInstall(body);
    const now = Date.now();
    const first = this.q.firstInstall.get(body.device_id);
    this.q.insertInstall.run(now, body.device_id, body.is_debug ? 1 : 0, first ? 0 : 1);
    return {
      af_status: 'Organic',
      af_message: 'organic install',
      is_first_launch: !first,
      install_time: new Date(first ? first.received_at : now).toISOString(),
    };
  }

  receiveAttributionEvents(body) {
    checkInstall(body);
    checkRecords(body, 'an attribution');
    const now = Date.now();
    this.db.transaction(() => {
      for (const r of body.records) {
        this.q.insertAttributed.run(now, body.device_id, body.is_debug ? 1 : 0, r.event, JSON.stringify(r));
      }
    })();
    log.debug(`stored ${body.records.length} attribution event(s)`);
    return { ok: true, stored: body.records.length };
  }

  routes() {
    return {
      'POST /appevents/batch': (b) => this.receiveAppEvents(b),
      'POST /attribution/start': (b) => this.startAttribution(b),
      'POST /attribution/events': (b) => this.receiveAttributionEvents(b),
    };
  }

  testRoutes() {
    const rows = (list) => list.map(({ record, ...row }) => ({ ...row, ...JSON.parse(record) }));
    return {
      'GET /__test/appevents': (q) => rows(q.event ? this.q.eventsNamed.all(String(q.event)) : this.q.events.all()),
      'GET /__test/attribution/installs': (q) => this.q.installs.all()
        .filter((r) => !q.device_id || r.device_id === q.device_id)
        .map((r) => ({ ...r, is_debug: !!r.is_debug, first_launch: !!r.first_launch })),
      'GET /__test/attribution/events': (q) => rows(q.event ? this.q.attributedNamed.all(String(q.event))
        : this.q.attributed.all()).map((r) => ({ ...r, is_debug: !!r.is_debug })),
    };
  }
}

// Registers the receivers (and, in test mode, their read-back routes) on the app's router.
function install(app) {
  const appEvents = new AppEvents(app.store);
  app.router.addAll(appEvents.routes());
  if (app.opts.test) app.router.addAll(appEvents.testRoutes());
  return appEvents;
}

module.exports = { AppEvents, install };
