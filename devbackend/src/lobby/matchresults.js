'use strict';
// The results of each finished match, kept per match key and account as the client's results
// record, and the HTTP fallback that answers them: "/get_match_results" {id, auth, match_key}
// gives the caller's own results of that match (status 404 when there are none). The push of
// "match_results" to the lobby sockets goes through `push(results, matchKey)`, which in test
// mode can be withheld or delayed.
//
// Test controls (test mode only):
//   POST /__test/match_results_push {mode: "send" | "withhold" | "delay", delay_ms}
//   POST /__test/match_results_reply {mode: "normal" | "malformed"}
//   POST /__test/finished_match {match_key, match_type, rows: [server result rows]}
// The request is failed with the accounts' "/__test/http_fail" {path: "/get_match_results"}.
const { logger } = require('../log');
const { toClientMessage } = require('./resultsrelay');

const log = logger('MatchResults');

// The fields of the HTTP reply: the message's less its lobby-only ones.
const MESSAGE_ONLY = ['Name', 'channel', 'sender_public_id', 'player_level_after', 'level_base_xp_after',
  'level_max_xp_after', 'big_boxes_after', 'golden_tokens_after'];

function asRecord(message) {
  const record = { ...message };
  for (const k of MESSAGE_ONLY) delete record[k];
  return record;
}

class MatchResults {
  // lobby: socketOf(id) and sendMessage(id, message); rewards: apply(accountId, matchType, row)
  // answering the account record's values after the match (as the relay of resultsrelay.js).
  constructor({ accounts, lobby, rewards, test = false }) {
    this.accounts = accounts;
    this.lobby = lobby;
    this.rewards = rewards;
    this.test = test;
    this.byMatch = new Map(); // match key -> Map(account id -> record)
    this.pushMode = 'send';
    this.pushDelayMs = 0;
    this.replyMode = 'normal';
    this.timers = new Set();
  }

  // Stores a player's results of a match (the record the client would have been pushed).
  store(matchKey, accountId, message) {
    if (typeof matchKey !== 'string' || !matchKey || typeof accountId !== 'string') return;
    if (!this.byMatch.has(matchKey)) this.byMatch.set(matchKey, new Map());
    this.byMatch.get(matchKey).set(accountId, asRecord(message));
  }

  get(matchKey, accountId) {
    const match = this.byMatch.get(matchKey);
    return match ? match.get(accountId) : undefined;
  }

  // One match's results from its server ({MatchType, PlayerResults}): each human's rewards
  // applied and its record stored at once; the push to its lobby socket follows the test mode
  // (now, after the delay, or never). Returns how many pushes went out now.
  push(results, matchKey) {
    if (!results || !Array.isArray(results.PlayerResults)) return 0;
    const messages = [];
    for (const row of results.PlayerResults) {
      if (!row || row.IsBot || typeof row.AccountId !== 'string' || !row.AccountId) continue;
      let after = null;
      try {
        after = this.rewards ? this.rewards.apply(row.AccountId, results.MatchType, row) : null;
      } catch (e) {
        log.error(`match rewards not applied: ${e.message}`);
        continue;
      }
      const message = toClientMessage(results.MatchType, row, after);
      this.store(matchKey, row.AccountId, message);
      messages.push([row.AccountId, message]);
    }
    const send = () => {
      let sent = 0;
      for (const [id, message] of messages) {
        if (!this.lobby.socketOf(id)) continue;
        this.lobby.sendMessage(id, message);
        sent++;
      }
      log.info(`match results pushed to ${sent} player(s)`);
      return sent;
    };
    if (!this.test || this.pushMode === 'send') return send();
    if (this.pushMode === 'delay') {
      const t = setTimeout(() => { this.timers.delete(t); send(); }, Math.max(0, this.pushDelayMs));
      this.timers.add(t);
    } else {
      log.info('match results push withheld by test');
    }
    return 0;
  }

  stop() {
    for (const t of this.timers) clearTimeout(t);
    this.timers.clear();
  }

  routes() {
    return {
      'POST /get_match_results': (b) => {
        const account = this.accounts.authenticate(b);
        const matchKey = typeof b.match_key === 'string' ? b.match_key : '';
        const record = this.get(matchKey, account.id);
        if (!record) {
          log.info(`no results of match ${matchKey || '(none)'} for ${account.id}`);
          throw Object.assign(new Error('no results for that match'), { status: 404 });
        }
        if (this.test && this.replyMode === 'malformed') return 'not a results record';
        return record;
      },
    };
  }

  testRoutes() {
    return {
      'POST /__test/match_results_push': (b) => {
        if (!['send', 'withhold', 'delay'].includes(b.mode)) throw Object.assign(new Error('bad mode'), { status: 400 });
        this.pushMode = b.mode;
        this.pushDelayMs = Number(b.delay_ms) || 0;
        return { ok: true };
      },
      // A finished match's results as its server would send them, under a match key.
      'POST /__test/finished_match': (b) => {
        if (typeof b.match_key !== 'string' || !b.match_key) throw Object.assign(new Error('no match key'), { status: 400 });
        const rows = Array.isArray(b.rows) ? b.rows : [];
        return { sent: this.push({ MatchType: b.match_type, PlayerResults: rows }, b.match_key) };
      },
      'POST /__test/match_results_reply': (b) => {
        if (!['normal', 'malformed'].includes(b.mode)) throw Object.assign(new Error('bad mode'), { status: 400 });
        this.replyMode = b.mode;
        return { ok: true };
      },
    };
  }
}

module.exports = { MatchResults, asRecord };
