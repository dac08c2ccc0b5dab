'use strict';
// Account portraits and the friends leaderboard, for the lobby's social screens:
//
//   named lobby requests
//     get_player_portrait {public_ids}     -> {public_id_to_portrait_data: {public id: portrait id}}
//                                             (an account that chose none has the catalogue's
//                                             first; unknown ids are left out)
//     set_account_portrait {portrait_id}   -> {portrait_id}; 404 for an id not in the catalogue
//   authenticated HTTP
//     POST /friends_leaderboard {id, auth} -> {items: [{id: public id, score: stars}]}, the
//                                             accepted friends, most stars first
//
// The catalogue is the table "player_portraits" (served by the query language as it is). The
// chosen portraits live in SQLite; ids in bodies are data only and are looked up, never run.
const MAX_IDS = 200;

class Portraits {
  constructor(lobby, accounts, queries) {
    this.lobby = lobby;
    this.accounts = accounts;
    this.queries = queries;
    this.db = accounts.db;
    this.db.exec('CREATE TABLE IF NOT EXISTS account_portraits (account_id TEXT PRIMARY KEY, portrait_id TEXT NOT NULL)');
    this.q = {
      get: this.db.prepare('SELECT portrait_id FROM account_portraits WHERE account_id = ?'),
      set: this.db.prepare('INSERT INTO account_portraits (account_id, portrait_id) VALUES (?, ?) ' +
        'ON CONFLICT(account_id) DO UPDATE SET portrait_id = excluded.portrait_id'),
      byPublicId: this.db.prepare('SELECT id FROM accounts WHERE public_id = ?'),
    };
  }

  catalogue() { return this.queries.run('from player_portraits').items.map((r) => r.portrait_id); }

  portraitOf(accountId) {
    const row = this.q.get.get(accountId);
    if (row) return row.portrait_id;
    const first = this.catalogue()[0];
    return first === undefined ? null : first;
  }

  install(authed) {
    authed('get_player_portrait', (s, id, body, reply) => {
      const ids = body && Array.isArray(body.public_ids) ? body.public_ids.filter((x) => typeof x === 'string') : null;
      if (!ids || ids.length > MAX_IDS) { reply({ status: 400, reason: 'public_ids must be a list of ids' }); return; }
      const map = {};
      for (const publicId of ids) {
        const account = this.q.byPublicId.get(publicId);
        const portrait = account && this.portraitOf(account.id);
        if (portrait) map[publicId] = portrait;
      }
      reply({ status: 0, public_id_to_portrait_data: map });
    });
    authed('set_account_portrait', (s, id, body, reply) => {
      const portrait = body && typeof body.portrait_id === 'string' ? body.portrait_id : '';
      if (!this.catalogue().includes(portrait)) { reply({ status: 404, reason: 'no such portrait' }); return; }
      this.q.set.run(id, portrait);
      reply({ status: 0, portrait_id: portrait });
    });
  }

  routes() {
    return {
      'POST /friends_leaderboard': (b) => {
        const account = this.accounts.authenticate(b);
        const items = this.lobby.social.acceptedFriends(account.id).map((f) => {
          const res = this.accounts.records.get(f).resources || {};
          return { id: this.lobby.publicId(f), score: Math.max(0, Math.trunc(Number(res.stars) || 0)) };
        });
        items.sort((a, b2) => b2.score - a.score);
        return { items };
      },
    };
  }
}

// Registers the requests on the lobby and answers the HTTP routes to add.
function installPortraits(lobbyService, accounts, queries) {
  const portraits = new Portraits(lobbyService, accounts, queries);
  portraits.install(lobbyService._authed);
  return accounts.wrap(portraits.routes());
}

module.exports = { installPortraits, Portraits };
