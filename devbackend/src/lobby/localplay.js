'use strict';
// Local play against bots, answered from the account record (lobby "call" endpoints):
//
//   get_local_play_tutorial_data {}            the account's tutorial matches: how many it had,
//                                               how many are left, whether its local
//                                               tournaments are all done
//   get_local_play_tutorial_rewards {is_tournament, tournament_id, match_type,
//                                    collected_currency, rank, kills}
//                                               the rewards of one local match, applied to the
//                                               record in one transaction
//
// A regular local match pays as an online one does (accountrecords.js applyMatchResult): the
// coins collected out of what is left in the match type's coin pool, xp, box tokens into the
// match type's boxes, one match pass; and it counts one tutorial match down (also below 0, as
// the client counts). The xp and tokens come from simple rules (below), since a local match
// has no server to rank it: LOCAL_MATCH_XP for taking part, the xp of the royale kill rewards
// table's row for the kills, and BOX_TOKENS_BY_RANK. A local tournament match pays diamonds
// only, which the client adds to the tournament's ticket: the diamonds collected, one per kill
// and DIAMONDS_BY_RANK; the record keeps nothing of it. Status 0, or 400 with a body that does
// not fit (nothing applied). With --test, GET /__test/local_play lists the accounts' local-play
// blocks and balances; POST /__test/local_play {tutorial_matches} sets what new accounts get.
const { logger } = require('../log');

const log = logger('LocalPlay');

// What a new account gets: one tutorial match, so that the first Play in the lobby is a local
// match against bots and the next ones go online. In test mode a new account gets none unless
// the backend is told a count, so that the tests' Play goes online as it always did.
const DEFAULT_TUTORIAL_MATCHES = 1;
const LOCAL_MATCH_XP = 10;
const BOX_TOKENS_BY_RANK = [3, 2, 1]; // ranks 1, 2, 3; none below
const DIAMONDS_BY_RANK = [5, 3, 1];
const MAX_INT = 0x7fffffff;

const { isObject, answerCall } = require('./calls');
function whole(v) { return Number.isInteger(v) && v >= 0 && v <= MAX_INT; }
function byRank(table, rank) { return rank >= 1 && rank <= table.length ? table[rank - 1] : 0; }

class LocalPlay {
  // tutorialMatches: what a new account's record starts with.
  constructor({ accounts, queries, tokensPerBox = () => 0, tutorialMatches = DEFAULT_TUTORIAL_MATCHES }) {
    this.accounts = accounts;
    this.queries = queries;
    this.tokensPerBox = tokensPerBox;
    this.tutorialMatches = Math.max(0, Math.trunc(Number(tutorialMatches) || 0));
  }

  // The record's local-play block, made on first use (records from before it have none).
  state(accountId) {
    const records = this.accounts.records;
    const record = records.get(accountId);
    if (!isObject(record.local_play)) {
      record.local_play = { max_tutorial_matches: this.tutorialMatches, tutorial_matches_left: this.tutorialMatches,
        did_complete_all_local_tournaments: false };
      records.set(accountId, record);
    }
    return record.local_play;
  }

  tutorialData(accountId) {
    const s = this.state(accountId);
    return {
      status: 0,
      max_tutorial_matches: s.max_tutorial_matches,
      tutorial_matches_left: s.tutorial_matches_left,
      // Never fewer than the matches left: the start-up always waits for the characters'
      // content, as it does for an account without tutorial matches.
      matches_left_to_force_loading_ruvans: Math.max(s.max_tutorial_matches, s.tutorial_matches_left),
      tutorial_end_xp_level: 0,
      did_complete_all_local_tournaments: !!s.did_complete_all_local_tournaments,
    };
  }

  // The xp of the highest row of the royale kill rewards table not above `kills`.
  killXp(kills) {
    let rows = [];
    try { rows = this.queries.run('from royale_kill_rewards_v1').items; } catch (e) { rows = []; }
    let best = null;
    for (const r of rows) {
      const k = Number(r && r.kills);
      if (Number.isFinite(k) && k <= kills && (!best || k > Number(best.kills))) best = r;
    }
    return best ? Math.max(0, Math.trunc(Number(best.xp) || 0)) : 0;
  }

  rewards(accountId, b) {
    const fits = typeof b.is_tournament === 'boolean' && typeof b.tournament_id === 'string' &&
      typeof b.match_type === 'string' && b.match_type !== '' && whole(b.collected_currency) &&
      whole(b.rank) && whole(b.kills);
    if (!fits) return { status: 400, reason: 'bad local match result' };
    const reply = { status: 0, ruvo_coins: 0, diamonds: 0, diamonds_from_kills: 0, diamonds_from_rank: 0, xp: 0,
      xp_from_kills: 0, box_tokens: 0, new_tokens_amount: 0, new_boxes_amount: 0, tournament_members_data: {} };
    if (b.is_tournament) {
      reply.diamonds = b.collected_currency;
      reply.diamonds_from_kills = b.kills;
      reply.diamonds_from_rank = byRank(DIAMONDS_BY_RANK, b.rank);
      return reply;
    }
    const records = this.accounts.records;
    const apply = records.db.transaction(() => {
      this.state(accountId);
      const row = { Currency: b.collected_currency, XpFromParticipation: LOCAL_MATCH_XP, XpFromKills: this.killXp(b.kills),
        BoxTokens: byRank(BOX_TOKENS_BY_RANK, b.rank) };
      const after = records.applyMatchResult(accountId, b.match_type, row, this.tokensPerBox());
      const record = records.get(accountId);
      record.local_play.tutorial_matches_left = Math.max(-MAX_INT, (Number(record.local_play.tutorial_matches_left) || 0) - 1);
      records.set(accountId, record);
      Object.assign(reply, { ruvo_coins: after.coins, xp: after.xp, xp_from_kills: row.XpFromKills,
        box_tokens: row.BoxTokens, new_tokens_amount: after.tokensAfter, new_boxes_amount: after.boxesAfter });
    });
    apply();
    return reply;
  }

  calls() {
    return {
      get_local_play_tutorial_data: (id) => this.tutorialData(id),
      get_local_play_tutorial_rewards: (id, body) => this.rewards(id, body),
    };
  }

  // Test mode: every account that asked for its tutorial matches, with its local-play block and
  // the balances local matches change.
  testRoutes() {
    return {
      'GET /__test/local_play': () => {
        const rows = this.accounts.records.db.prepare('SELECT account_id, record FROM account_records ORDER BY account_id').all();
        const accounts = [];
        for (const { account_id: id, record: text } of rows) {
          const r = JSON.parse(text);
          if (!isObject(r.local_play)) continue;
          const res = r.resources || {};
          accounts.push({ id, local_play: r.local_play, ruvo_coins: res.ruvo_coins, xp: res.xp, coin_pools: r.coin_pools,
            match_passes: r.match_passes });
        }
        return { accounts };
      },
      // What each account gets when it first asks from now on.
      'POST /__test/local_play': (b) => {
        if (!whole(b.tutorial_matches)) throw Object.assign(new Error('tutorial_matches: a whole number'), { status: 400 });
        this.tutorialMatches = b.tutorial_matches;
        return { ok: true };
      },
    };
  }

  // A lobby "call" handler: answers its own endpoints, null for others.
  call(accountId, ep, bodyText) {
    return answerCall(this.calls(), accountId, ep, bodyText, log);
  }
}

module.exports = { LocalPlay, DEFAULT_TUTORIAL_MATCHES, LOCAL_MATCH_XP };
