'use strict';
// Tournaments, the mailbox and the news of the lobby, kept in memory per account. Times are
// epoch seconds; every list reply carries response_time, the backend's clock at the reply.
// The requests:
//   "get_account_tournament_list" {}                      -> {tournaments, response_time}
//   "get_tournament_match_rewards" {tournament_id}        -> {rewards_data: [{match_type, image_url}]}
//   "claim_tournament_match_reward" {tournament_id, match_type, is_local} -> {claimed}
//   "get_tournament_leaderboard_page" {tournament_id, page} -> {entries, my_rank, page}
//   "purchase_tournament_ticket" {tournament_id}          -> {ruvo_coins, ticket_id}; 403 already held
//   "play_tournament" {tournament_id, match_type, ruvan, skin_id} -> {}; 403 without a ticket
//       (also as the "call" "play_tournament", the way the phone sends it)
//   "call" "get_local_tournaments_data"                   -> {tournaments, tickets}
//   "call" "buy_local_tournament_ticket" {tournament_id}  -> {ruvo_coins, ticket_id}
//   "mailbox_page" {mailbox, page, pagesize}              -> {items: [{_id, status, seconds_ago, metadata}]}
//   "mailbox_status" {mailbox}                            -> {unread, total}
//   "mailbox_set_message_status" {mailbox, mail_id, set_read} -> {}
// and over HTTP "POST /api/news" {id, auth} -> {items: [{time, title, full_text, youtube, image, url_link}]}
// (requests counted). The tables "tournament_banner", "tournament_prizes_v2", "hard_prizes",
// "account_prize_codes" (none) and "unlocked_match_type_global" are in tables/. Test controls
// push a mail ("mail_mf", newest first) and send the generic message "tournament_ticket_update".
const crypto = require('crypto');

const HOUR = 3600;
const now = () => Date.now() / 1000;

class Tournaments {
  constructor(lobby) {
    this.lobby = lobby;
    this.accounts = lobby.accounts;
    this.tickets = new Map();   // account id -> Map(tournament id -> ticket)
    this.local = new Map();     // account id -> Map(tournament id -> local ticket)
    this.mail = new Map();      // account id -> [mails], newest first
    this.newsRequests = 0;
    // The online tournaments, placed around the moment the dev backend started.
    const t0 = Math.floor(now());
    this.online = [
      tournament('winter_cup', 'Winter Cup', t0 - HOUR, t0 + 48 * HOUR, 0),
      tournament('spring_cup', 'Spring Cup', t0 + 24 * HOUR, t0 + 96 * HOUR, 1500),
    ];
    this.localDefs = [{
      tournament_id: 'local_cup', name: 'Local Cup', participation_cost: 0,
      match_counts: { coin_rush: 2 }, reward_claimable_package: 'pkg_local', stars_min: 5, stars_max: 50,
      match_type_rewards: { coin_rush: '/cdn/images/mission.png' },
      prizes: [{ first_rank: 1, last_rank: 1, image: '/cdn/images/prize.png', title: 'Local Cup', details: '' }],
    }];
    this.news = [
      { time: 3600, title: 'Season two', full_text: 'New arenas are here.', youtube: '', image: '/cdn/images/news.png', url_link: 'https://example.invalid/season' },
    ];
  }

  ticketsOf(id) { if (!this.tickets.has(id)) this.tickets.set(id, new Map()); return this.tickets.get(id); }
  localOf(id) { if (!this.local.has(id)) this.local.set(id, new Map()); return this.local.get(id); }
  mailOf(id) { if (!this.mail.has(id)) this.mail.set(id, []); return this.mail.get(id); }

  install(authed) {
    authed('get_account_tournament_list', (s, id, body, reply) => {
      const mine = this.ticketsOf(id);
      reply({ status: 0, response_time: now(), tournaments: this.online.map((t) => ({ ...t, ...(mine.has(t.id) ? { ticket: mine.get(t.id) } : {}) })) });
    });
    authed('get_tournament_match_rewards', (s, id, body, reply) => {
      const t = this.find(body);
      if (!t) { reply({ status: 404, reason: 'no such tournament' }); return; }
      reply({ status: 0, rewards_data: Object.keys(t.match_counts).map((m) => ({ match_type: m, image_url: `/cdn/images/${m}.png` })) });
    });
    authed('claim_tournament_match_reward', (s, id, body, reply) => {
      const tid = body && String(body.tournament_id);
      const ticket = body && body.is_local ? this.localOf(id).get(tid) : this.ticketsOf(id).get(tid);
      if (!ticket) { reply({ status: 404, reason: 'no ticket' }); return; }
      const claimed = ticket.match_type_rewards_claimed;
      if (claimed.includes(body.match_type)) { reply({ status: 601, reason: 'already claimed' }); return; }
      claimed.push(String(body.match_type));
      reply({ status: 0, claimed: { stars: 5 } });
    });
    authed('get_tournament_leaderboard_page', (s, id, body, reply) => {
      const tid = body && String(body.tournament_id);
      const entries = [];
      for (const [accountId, mine] of this.tickets) {
        const ticket = mine.get(tid);
        if (!ticket) continue;
        const a = this.accounts.q.byId.get(accountId);
        entries.push({ name: a ? a.name || '' : '', diamonds: ticket.diamonds, kills: ticket.kills, public_id: a ? a.public_id : '' });
      }
      entries.sort((x, y) => y.diamonds - x.diamonds || y.kills - x.kills);
      entries.forEach((e, i) => { e.rank = i + 1; });
      const me = this.accounts.q.byId.get(id);
      const mine = entries.find((e) => me && e.public_id === me.public_id);
      reply({ status: 0, entries, my_rank: mine ? mine.rank : 0, page: 0 });
    });
    authed('purchase_tournament_ticket', (s, id, body, reply) => {
      const t = this.find(body);
      if (!t) { reply({ status: 404, reason: 'no such tournament' }); return; }
      const mine = this.ticketsOf(id);
      if (mine.has(t.id)) { reply({ status: 403, reason: 'ticket already held' }); return; }
      const coins = this.pay(id, t.participation_cost);
      if (coins === null) { reply({ status: 800, reason: 'not enough ruvo coins' }); return; }
      const ticket = emptyTicket(crypto.randomUUID());
      mine.set(t.id, ticket);
      reply({ status: 0, ruvo_coins: coins, ticket_id: ticket.id });
    });
    authed('play_tournament', (s, id, body, reply) => reply(this.play(id, body)));
    authed('mailbox_page', (s, id, body, reply) => {
      const size = Math.max(1, Math.min(50, Number(body && body.pagesize) || 6));
      const page = Math.max(0, Math.trunc(Number(body && body.page) || 0));
      const t = now();
      const items = this.mailOf(id).slice(page * size, page * size + size)
        .map((m) => ({ _id: m.id, status: m.status, seconds_ago: t - m.time, metadata: m.metadata }));
      reply({ status: 0, items });
    });
    authed('mailbox_status', (s, id, body, reply) => {
      const mails = this.mailOf(id);
      reply({ status: 0, unread: mails.filter((m) => m.status === 0).length, total: mails.length });
    });
    authed('mailbox_set_message_status', (s, id, body, reply) => {
      const mail = body && this.mailOf(id).find((m) => m.id === body.mail_id);
      if (!mail) { reply({ status: 404, reason: 'no such mail' }); return; }
      mail.status = body.set_read ? 1 : 0;
      reply({ status: 0 });
    });
    // The local tournaments' calls, among the lobby's "call" handlers (null: not ours).
    this.lobby.callHandlers.push({
      call: (id, ep, bodyText) => {
        let args = null;
        try { args = typeof bodyText === 'string' ? JSON.parse(bodyText) : bodyText; } catch (e) { args = null; }
        if (ep === 'get_local_tournaments_data') return { status: 0, ...this.localData(id) };
        if (ep === 'buy_local_tournament_ticket') return this.buyLocal(id, args);
        if (ep === 'play_tournament') return this.play(id, args);
        return null;
      },
    });
  }

  find(body) { return body ? this.online.find((t) => t.id === String(body.tournament_id)) : undefined; }

  // The account's coins after paying, or null when they do not reach.
  // The account's coins after paying `cost` (stored), or null when they do not reach it.
  pay(accountId, cost) {
    const records = this.accounts.records;
    if (!records) return 0;
    const record = records.get(accountId);
    const r = record.resources || {};
    if (!cost) return r.ruvo_coins || 0;
    if ((r.ruvo_coins || 0) < cost) return null;
    r.ruvo_coins -= cost;
    record.resources = r;
    records.set(accountId, record);
    return r.ruvo_coins;
  }

  // A tournament match started: one more played match of its type on the account's ticket.
  play(accountId, body) {
    const ticket = body && this.ticketsOf(accountId).get(String(body.tournament_id));
    if (!ticket) return { status: 403, reason: 'no ticket' };
    const type = String(body.match_type);
    ticket.matches_played[type] = (ticket.matches_played[type] || 0) + 1;
    return { status: 0 };
  }

  localData(accountId) {
    const tickets = [];
    for (const [tid, t] of this.localOf(accountId)) tickets.push({ tournament_id: tid, ...t });
    return { tournaments: this.localDefs, tickets };
  }

  buyLocal(accountId, args) {
    const def = args && this.localDefs.find((d) => d.tournament_id === String(args.tournament_id));
    if (!def) return { status: 404, reason: 'no such local tournament' };
    const mine = this.localOf(accountId);
    if (mine.has(def.tournament_id)) return { status: 403, reason: 'ticket already held' };
    const coins = this.pay(accountId, def.participation_cost);
    if (coins === null) return { status: 800, reason: 'not enough ruvo coins' };
    mine.set(def.tournament_id, {
      diamonds: 0, kills: 0, matches_played: {}, match_type_rewards_claimed: [],
      members_data: { m1: { name: 'Rival One', diamonds: 3, kills: 2 }, m2: JSON.stringify({ name: 'Rival Two', diamonds: 1, kills: 9 }) },
    });
    return { status: 0, ruvo_coins: coins, ticket_id: def.tournament_id };
  }

  routes() {
    return {
      'POST /api/news': (b) => {
        this.accounts.authenticate(b);
        this.newsRequests++;
        return { items: this.news };
      },
    };
  }

  testRoutes() {
    return {
      // {id: account id, metadata: {...}} -> the mail at the top of the account's feed, pushed as "mail_mf".
      'POST /__test/mailbox/push': (b) => {
        const accountId = String(b.id);
        const mail = { id: b.mail_id ? String(b.mail_id) : crypto.randomUUID(), status: 0, time: now(), metadata: b.metadata || {} };
        this.mailOf(accountId).unshift(mail);
        if (b.push !== false) this.lobby.push(accountId, 'mail_mf', { mailbox: 'feed', id: mail.id, metadata: JSON.stringify(mail.metadata) });
        return { id: mail.id };
      },
      'GET /__test/mailbox': (q) => this.mailOf(String(q.id || '')),
      'POST /__test/tournaments/ticket_update': (b) => {
        this.lobby.sendMessage(String(b.id), { Name: 'tournament_ticket_update', tournament_id: String(b.tournament_id || ''), diamonds: 0, final_rank: Number(b.final_rank) || 0, close_time: now(), secret_prize_code: String(b.secret_prize_code || '') });
        return { ok: true };
      },
      'GET /__test/news/requests': () => ({ count: this.newsRequests }),
    };
  }
}

function tournament(id, name, start, end, cost) {
  return {
    id, name, image: `/cdn/images/${id}.png`, start, end, status: 'open', participation_cost: cost,
    minimum_ruvan_level: 1, is_featured: cost === 0, stars_reward_min: 10, stars_reward_max: 100,
    is_image_hightlighted: false, is_local: false, is_blocked_for_account: false,
    assigned_prizes: [{ first_rank: 1, last_rank: 3, packages: [{ image: `/cdn/images/${id}_prize.png`, title: 'Top three', details: 'Gems' }] }],
    match_counts: { coin_rush: 2, battle_royale: 1 }, match_type_rewards: {},
  };
}

function emptyTicket(id) {
  return { id, matches_played: {}, match_type_rewards_claimed: [], diamonds: 0, final_rank: 0, kills: 0, stars_claimed: false };
}

module.exports = { Tournaments };
