'use strict';
// The backend's SQLite store (better-sqlite3, synchronous). This issue gives it a schema
// version and a key-value table; accounts, tables and match records come later.
const Database = require('better-sqlite3');

const SCHEMA_VERSION = 1;

class Store {
  constructor(path) {
    this.path = path;
    this.db = new Database(path);
    if (path !== ':memory:') this.db.pragma('journal_mode = WAL');
    this.db.exec(`
      CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
      CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY, value TEXT NOT NULL);
    `);
    this.db.prepare('INSERT OR IGNORE INTO meta (key, value) VALUES (?, ?)').run('schema_version', String(SCHEMA_VERSION));
    this._get = this.db.prepare('SELECT value FROM kv WHERE key = ?');
    this._set = this.db.prepare('INSERT INTO kv (key, value) VALUES (?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value');
    this._del = this.db.prepare('DELETE FROM kv WHERE key = ?');
  }

  get(key) {
    const row = this._get.get(key);
    return row ? JSON.parse(row.value) : undefined;
  }

  set(key, value) { this._set.run(key, JSON.stringify(value)); }

  delete(key) { this._del.run(key); }

  close() { if (this.db.open) this.db.close(); }
}

module.exports = { Store, SCHEMA_VERSION };
