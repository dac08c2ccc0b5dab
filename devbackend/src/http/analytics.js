'use strict';
// The analytics receiver: the client's product-analytics batches ("POST /analytics/batch",
// {token, records: [...]}) stored a record a row in SQLite, in arrival order. A batch is
// capped in records; anything that is not a batch of record objects is refused with 400.
// Test mode reads them back at "GET /__test/analytics".
const { logger } = require('../log');

const log = logger('Analytics');
const MAX_RECORDS = 1000;

function httpError(status, message) { return Object.assign(new Error(message), { status }); }

class Analytics {
  constructor(store) {
    this.db = store.db;
    this.db.exec(`
      CREATE TABLE IF NOT EXISTS analytics_records (
        seq INTEGER PRIMARY KEY AUTOINCREMENT, received_at INTEGER NOT NULL, type TEXT NOT NULL,
        event TEXT, record TEXT NOT NULL);
    `);
    this.q = {
      insert: this.db.prepare('INSERT INTO analytics_records (received_at, type, event, record) VALUES (?, ?, ?, ?)'),
      all: this.db.prepare('SELECT * FROM analytics_records ORDER BY seq'),
      byEvent: this.db.prepare('SELECT * FROM analytics_records WHERE event = ? ORDER BY seq'),
    };
  }

  receive(body) {
    if (!body || typeof body !== 'object' || Array.isArray(body) || !Array.isArray(body.records)) {
      throw httpError(400, 'not an analytics batch');
    }
    if (body.records.length > MAX_RECORDS) throw httpError(400, `batch over ${MAX_RECORDS} records`);
    for (const r of body.records) {
      if (!r || typeof r !== 'object' || Array.isArray(r) || typeof r.type !== 'string') {
        throw httpError(400, 'a record is not an object with a type');
      }
    }
    const now = Date.now();
    const insertAll = this.db.transaction((records) => {
      for (const r of records) {
        this.q.insert.run(now, r.type, typeof r.event === 'string' ? r.event : null, JSON.stringify(r));
      }
    });
    insertAll(body.records);
    log.debug(`stored ${body.records.length} analytics record(s)`);
    return { ok: true, stored: body.records.length };
  }

  routes() {
    return { 'POST /analytics/batch': (b) => this.receive(b) };
  }

  testRoutes() {
    return {
      'GET /__test/analytics': (q) => (q.event ? this.q.byEvent.all(String(q.event)) : this.q.all.all())
        .map((row) => ({ seq: row.seq, received_at: row.received_at, ...JSON.parse(row.record) })),
    };
  }
}

module.exports = { Analytics };
