'use strict';
// The match side of the store: one row per started match (its state and how its server
// ended), the "match_results" messages and the per-player calls ("apply_player_match_results",
// "modify_skill_points") its server sent. A server's link keeps results across a drop and sends
// them again after reconnecting, so each is stored exactly once: a results message by match and
// content (a match may send several, one per eliminated player or team, each different), a
// per-player call by match, endpoint and account.
const crypto = require('crypto');

const PLAYER_CALLS = ['apply_player_match_results', 'modify_skill_points'];

class MatchRecords {
  constructor(db) {
    this.db = db;
    db.exec(`
      CREATE TABLE IF NOT EXISTS matches (
        match_id TEXT PRIMARY KEY, match_type TEXT NOT NULL, config TEXT NOT NULL, state TEXT NOT NULL,
        host TEXT, port INTEGER, pid INTEGER, exit_code INTEGER, exit_signal TEXT, failure TEXT,
        created_at INTEGER NOT NULL, ended_at INTEGER);
      CREATE TABLE IF NOT EXISTS match_results (
        match_id TEXT NOT NULL, digest TEXT NOT NULL, payload TEXT NOT NULL, received_at INTEGER NOT NULL,
        PRIMARY KEY (match_id, digest));
      CREATE TABLE IF NOT EXISTS match_player_calls (
        match_id TEXT NOT NULL, ep TEXT NOT NULL, account_id TEXT NOT NULL, body TEXT NOT NULL,
        received_at INTEGER NOT NULL, PRIMARY KEY (match_id, ep, account_id));
    `);
    this._insertMatch = db.prepare(`INSERT INTO matches (match_id, match_type, config, state, host, port, created_at)
      VALUES (@match_id, @match_type, @config, @state, @host, @port, @created_at)`);
    this._update = db.prepare(`UPDATE matches SET state = coalesce(@state, state), pid = coalesce(@pid, pid),
      exit_code = coalesce(@exit_code, exit_code), exit_signal = coalesce(@exit_signal, exit_signal),
      failure = coalesce(@failure, failure), ended_at = coalesce(@ended_at, ended_at) WHERE match_id = @match_id`);
    this._match = db.prepare('SELECT * FROM matches WHERE match_id = ?');
    this._insertResults = db.prepare(`INSERT OR IGNORE INTO match_results (match_id, digest, payload, received_at)
      VALUES (?, ?, ?, ?)`);
    this._results = db.prepare('SELECT payload, received_at FROM match_results WHERE match_id = ? ORDER BY rowid');
    this._insertCall = db.prepare(`INSERT OR IGNORE INTO match_player_calls (match_id, ep, account_id, body, received_at)
      VALUES (?, ?, ?, ?, ?)`);
    this._calls = db.prepare('SELECT ep, account_id, body, received_at FROM match_player_calls WHERE match_id = ? ORDER BY rowid');
  }

  // config: the configuration without secrets.
  addMatch({ matchId, matchType, config, host, port }) {
    this._insertMatch.run({ match_id: matchId, match_type: matchType, config: JSON.stringify(config), state: 'starting', host, port, created_at: Date.now() });
  }

  // fields: any of {state, pid, exitCode, exitSignal, failure, ended}.
  updateMatch(matchId, fields) {
    this._update.run({
      match_id: matchId,
      state: fields.state ?? null,
      pid: fields.pid ?? null,
      exit_code: fields.exitCode ?? null,
      exit_signal: fields.exitSignal ?? null,
      failure: fields.failure ?? null,
      ended_at: fields.ended ? Date.now() : null,
    });
  }

  match(matchId) { return this._match.get(matchId); }

  // True when this results message is new for the match (false: a copy already stored).
  addResults(matchId, payload) {
    const text = JSON.stringify(payload);
    const digest = crypto.createHash('sha256').update(text).digest('hex');
    return this._insertResults.run(matchId, digest, text, Date.now()).changes === 1;
  }

  static isPlayerCall(ep) { return PLAYER_CALLS.includes(ep); }

  // True when this call is new for the match and account; throws when the body has no account.
  addPlayerCall(matchId, ep, body) {
    if (!body || typeof body !== 'object' || typeof body.account_id !== 'string' || !body.account_id) throw new Error(`${ep} without an account_id`);
    return this._insertCall.run(matchId, ep, body.account_id, JSON.stringify(body), Date.now()).changes === 1;
  }

  results(matchId) { return this._results.all(matchId).map((r) => ({ results: JSON.parse(r.payload), received_at: r.received_at })); }

  playerCalls(matchId) { return this._calls.all(matchId).map((r) => ({ ep: r.ep, account_id: r.account_id, body: JSON.parse(r.body), received_at: r.received_at })); }
}

module.exports = { MatchRecords, PLAYER_CALLS };
