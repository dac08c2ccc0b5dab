'use strict';
// The lobby side of the dev backend (namespace "/mm" on the HTTP port): authentication
// ("auth" resets an account's numbered event log, "reauth" keeps it), the queued requests
// ("call", "gql", "session_set", "matchmake", "party_message", ...), the numbered events
// ("ev" envelopes {d, s, n}, replayed by "get_events" and trimmed by "ack_seq"), generic
// messages on "message", and the direct match operations. Payloads are the codec's Base64.
const crypto = require('crypto');
const { encode, decode } = require('../payload');
const { logger } = require('../log');
const { LobbyTestControls } = require('./testcontrols');
const { Social } = require('./social');
const { Tournaments } = require('./tournaments');
const { QueryWithhold } = require('./querywithhold');

const log = logger('Lobby');
const NSP = '/mm';
// How long a server started for "matchmake" may take from its configuration to "game_ready".
const READY_TIMEOUT_MS = 30000;
// A party member follows its leader into the match 3 s after the leader's "leader_started_match"
// (its connect flow starts only then, and hears only the match events that come after): the
// members' "match started" waits until this long after the leader's "matchmake", as a real
// match search would take at least that long.
const PARTY_FOLLOW_MS = 4500;

function safeDecode(arg) {
  try { return decode(arg); } catch (e) { return null; }
}

class Lobby {
  // matchmakeServers (test mode only): "matchmake" starts a real match server through
  // `orchestrator` and sends the players "match pending start" and "match started" with where
  // to connect and their own slot secret.
  constructor({ endpoint, accounts, queries, test, orchestrator, matchmakeServers }) {
    this.endpoint = endpoint;
    this.accounts = accounts;
    this.queries = queries;
    this.test = test;
    this.orchestrator = orchestrator || null;
    this.matchmakeServers = !!(test && matchmakeServers && orchestrator);
    // Test mode: what every server match of "matchmake" adds to its request (max_players, fps,
    // seed, layout_seed, models), set through /__test/lobby/matchmake_options.
    this.matchmakeOptions = {};
    this.sessions = new Map(); // account id -> { log, next, socketId, attrs, party }
    this.bySocket = new Map(); // socket id -> account id
    this.parties = new Map(); // party id -> { members: [account ids], leader: account id }
    this.controls = new LobbyTestControls(this);

    endpoint.onConnect(NSP, (ctx) => {
      ctx.socket.on('disconnect', () => {
        const id = this.bySocket.get(ctx.socket.id);
        this.bySocket.delete(ctx.socket.id);
        const s = id && this.sessions.get(id);
        if (s && s.socketId === ctx.socket.id) {
          s.socketId = null;
          this.social.disconnected(id);
        }
      });
    });
    const on = (event, fn) => endpoint.handle(NSP, event, (ctx, args, ack) => {
      const reply = (value) => { if (ack) this.controls.answer(event, ack, value); };
      fn(ctx, args, reply);
    });
    on('auth', (ctx, args, reply) => this.authenticate(ctx, args, reply, true));
    on('reauth', (ctx, args, reply) => this.authenticate(ctx, args, reply, false));
    const authed = (event, fn) => on(event, (ctx, args, reply) => {
      const id = this.bySocket.get(ctx.socket.id);
      if (!id) { reply({ status: 101, reason: 'not authenticated' }); return; }
      fn(this.sessions.get(id), id, safeDecode(args[0]), reply, args, ctx);
    });
    // Backend functions by name: each handler answers the endpoints it knows (null for others).
    this.callHandlers = [];
    this.queryWithhold = new QueryWithhold();
    authed('call', (s, id, body, reply) => {
      if (!body) { reply({ status: 400, reason: 'bad call' }); return; }
      for (const h of this.callHandlers) {
        const answer = h.call(id, body.ep, body.body);
        if (answer) { reply(answer); return; }
      }
      reply({ status: 0, ep: body.ep, body: body.body });
    });
    authed('gql', (s, id, body, reply) => {
      const q = body && typeof body.q === 'string' ? body.q : null;
      if (q === null) { reply({ status: 0, gql: { items: [], count: 0, error: 'query not understood: no query text' } }); return; }
      if (this.queryWithhold.withholds(q)) return; // a test's query that is never answered
      // The account's own tables come from its record, for this session's account only.
      reply({ status: 0, gql: this.accounts.records.run(q, id) || this.queries.run(q) });
    });
    authed('get_events', (s, id, body, reply) => {
      reply({ status: 0 });
      if (body) this.resend(s, body.seq, body.ids);
    });
    authed('ack_seq', (s, id, body) => {
      if (!body || !Number.isInteger(body.seq)) return;
      s.acked = Math.max(s.acked, body.seq);
      while (s.log.length && s.log[0].s <= s.acked) s.log.shift();
    });
    authed('session_set', (s, id, body, reply) => {
      const items = body && Array.isArray(body.items) ? body.items : [];
      for (const a of items) if (a && typeof a.name === 'string') s.attrs.set(a.name, String(a.value));
      reply({ status: 0 });
    });
    authed('party_message', (s, id, body, reply) => {
      if (!body || typeof body.name !== 'string') { reply({ status: 400, reason: 'bad message' }); return; }
      const account = this.accounts.q.byId.get(id);
      const party = this.partyOf(id);
      if (!party) { reply({ status: 404, reason: 'not in a party' }); return; }
      for (const other of party.members) {
        if (other === id) continue;
        this.sendMessage(other, { Name: body.name, data: body.data, channel: 'party', sender_public_id: account.public_id });
      }
      reply({ status: 0 });
    });
    authed('matchmake', (s, id, body, reply) => {
      s.matchmaking = body;
      const matchType = body && typeof body.match_type === 'string' ? body.match_type : 'default';
      reply({ status: 0, game_type_name: matchType });
      this.social.enteredMatch(id);
      if (this.matchmakeServers) this.startServerMatch(id, matchType, body && body.data);
    });
    authed('matchmeta', (s, id, body, reply) => {
      s.matchMetadata = body && typeof body.m === 'string' ? body.m : null;
      reply({ status: 0 });
    });
    authed('create_public_match', (s, id, body, reply) => reply({ status: 0, players: [this.matchPlayer(id, true)] }));
    authed('start_public_match', (s, id, body, reply) => reply({ status: 0, players: [this.matchPlayer(id, true)] }));
    authed('mailbox_page', (s, id, body, reply) => reply({ status: 0, items: [] }));
    authed('mailbox_set_message_status', (s, id, body, reply) => reply({ status: 0 }));
    authed('list_matches', (s, id, body, reply) => reply({ page_id: body ? body.page_id : 0, matches: [] }));
    authed('join_public_match', (s, id, body, reply) => reply({ status: 404, reason: 'no such match' }));
    authed('leave_public_match', (s, id, body, reply) => reply({ status: 0 }));
    authed('ready', (s, id, body, reply, args) => reply({ status: args[0] === 'LALALA' ? 0 : 400, player: this.matchPlayer(id, false, true) }));
    this.social = new Social(this);
    this.social.install(authed);
    this._authed = authed;
    this.tournaments = new Tournaments(this); this.tournaments.install(authed);
    authed('abort_matchmake', (s, id, body, reply) => { const was = !!s.matchmaking; s.matchmaking = null; reply({ status: was }); });
  }

  // The rewarded-video road's status, counted from the ad server's showings.
  installVideoRoad(ads) {
    this._authed('get_rewarded_video_road_status', (s, id, body, reply) => reply(ads.videoRoad.status(ads, id)));
  }

  authenticate(ctx, args, reply, full) {
    const body = safeDecode(args[0]);
    const account = body && typeof body.id === 'string' ? this.accounts.q.byId.get(body.id) : undefined;
    const given = Buffer.from(body && typeof body.auth_key === 'string' ? body.auth_key : '');
    const known = Buffer.from(account ? account.auth : '');
    if (!account || given.length !== known.length || !crypto.timingSafeEqual(given, known)) {
      log.warn(`${ctx.socket.id}: lobby authentication refused`);
      reply({ status: 500, reason: 'not authenticated' });
      return;
    }
    let s = this.sessions.get(account.id);
    if (!s || full) {
      // A full authentication starts the numbered events at 0 again.
      s = { log: [], next: 0, acked: -1, socketId: null, attrs: new Map(), pushed: 0 };
      this.sessions.set(account.id, s);
    }
    if (Array.isArray(body.session)) for (const a of body.session) if (a && typeof a.name === 'string') s.attrs.set(a.name, String(a.value));
    const wasOnline = !!s.socketId;
    s.socketId = ctx.socket.id;
    this.bySocket.set(ctx.socket.id, account.id);
    if (!wasOnline) this.social.connected(account.id);
    const party = this.partyOf(account.id);
    reply({
      status: 0,
      match_in_progress: false,
      party_members: party ? party.members.map((m) => this.partyMember(m)) : null,
      party_leader: party ? this.publicId(party.leader) : null,
      game_type: null,
      metadata_json: null,
    });
  }

  // The requester and, in a party, its members (by the queue metadata's party_members, keyed
  // by public id) get one match server; each hears its own secret only.
  async startServerMatch(accountId, matchType, data) {
    const requestedAt = Date.now();
    const metadata = data && typeof data === 'object' ? data : {};
    const asText = (v) => (typeof v === 'string' ? v : undefined);
    const playerOf = (id, meta) => {
      const a = this.accounts.q.byId.get(id);
      const m = meta && typeof meta === 'object' ? meta : {};
      return { id, name: a && a.name ? a.name : undefined, ruvan: asText(m.ruvan), skin_id: asText(m.skin_id) };
    };
    const { team_id: requesterTeam, ...options } = this.matchmakeOptions;
    const players = [playerOf(accountId, metadata)];
    if (requesterTeam !== undefined) players[0].team_id = requesterTeam;
    const party = this.partyOf(accountId);
    const members = metadata.party_members && typeof metadata.party_members === 'object' ? metadata.party_members : {};
    if (party) {
      for (const other of party.members) {
        if (other === accountId) continue;
        players.push(playerOf(other, members[this.publicId(other)]));
      }
      // A party plays on one team (the requester's).
      for (const p of players) p.team_id = requesterTeam !== undefined ? requesterTeam : 0;
    }
    for (const p of players) this.push(p.id, 'match pending start', { is_reconnect: false, game_type: matchType });
    let started;
    try {
      started = await this.orchestrator.startMatch({ ...options, match_type: matchType, players });
      // The players are told only once the server takes their connections (it refuses them
      // until it has set its match up).
      if (!(await this.orchestrator.whenReadyForConnections(started.match_id, READY_TIMEOUT_MS))) {
        throw new Error(`match ${started.match_id}: the server did not get ready for connections`);
      }
    } catch (e) {
      log.warn(`matchmake for ${matchType}: no server: ${e.message}`);
      for (const p of players) {
        this.push(p.id, 'match finished', { is_error: true, match_key: null, reason: 'No servers available' });
        const s = this.sessions.get(p.id);
        if (s) s.matchmaking = null;
      }
      return;
    }
    const announce = (slot) => {
      const s = this.sessions.get(slot.id);
      if (s) s.matchmaking = null;
      this.push(slot.id, 'match started', {
        is_reconnect: false,
        match_key: started.match_id,
        match_attrs: {
          id: started.match_id, host: started.host, port: started.port, secret: slot.secret,
          game_type: started.match_type, seed: started.seed, layout_seed: started.layout_seed,
        },
      });
    };
    const followers = started.players.filter((slot) => slot.id !== accountId);
    for (const slot of started.players) if (slot.id === accountId) announce(slot);
    const follow = requestedAt + PARTY_FOLLOW_MS - Date.now();
    if (followers.length && follow > 0) await new Promise((resolve) => setTimeout(resolve, follow));
    for (const slot of followers) announce(slot);
    log.info(`matchmake: match ${started.match_id} (${matchType}) started for ${started.players.length} player(s)`);
  }

  publicId(accountId) { const a = this.accounts.q.byId.get(accountId); return a ? a.public_id : null; }

  partyMember(accountId) {
    const a = this.accounts.q.byId.get(accountId);
    const s = this.sessions.get(accountId);
    const session = s ? [...s.attrs].map(([name, value]) => ({ name, value })) : [];
    return { public_id: a ? a.public_id : null, name: a ? a.name : null, session };
  }

  matchPlayer(accountId, owner, ready) {
    const a = this.accounts.q.byId.get(accountId);
    return { id: a.public_id, name: a.name, is_ready: !!ready, is_owner: !!owner, team_id: 0 };
  }

  partyOf(accountId) {
    for (const p of this.parties.values()) if (p.members.includes(accountId)) return p;
    return null;
  }

  socketOf(accountId) {
    const s = this.sessions.get(accountId);
    if (!s || !s.socketId) return null;
    return this.endpoint.findSockets(NSP, s.socketId)[0] || null;
  }

  // Appends a numbered event to the account's log and sends it when the account is connected
  // (unless `send` is false). Returns its number.
  push(accountId, name, data, send = true) {
    let s = this.sessions.get(accountId);
    if (!s) {
      s = { log: [], next: 0, acked: -1, socketId: null, attrs: new Map(), pushed: 0 };
      this.sessions.set(accountId, s);
    }
    const envelope = { d: encode(data === undefined ? {} : data), s: s.next++, n: name };
    s.log.push(envelope);
    s.pushed++;
    if (send) this.sendEnvelope(accountId, envelope);
    return envelope.s;
  }

  sendEnvelope(accountId, envelope) {
    const socket = this.socketOf(accountId);
    if (socket) socket.emit('ev', encode(envelope));
  }

  // "get_events": the listed numbers and everything from `seq` on.
  resend(s, seq, ids) {
    const wanted = new Set(Array.isArray(ids) ? ids.filter(Number.isInteger) : []);
    const from = Number.isInteger(seq) ? seq : Infinity;
    const accountId = [...this.sessions].find(([, v]) => v === s)[0];
    for (const e of s.log) if (wanted.has(e.s) || e.s >= from) this.sendEnvelope(accountId, e);
  }

  sendMessage(accountId, message) {
    const socket = this.socketOf(accountId);
    if (socket) socket.emit('message', encode(message));
  }

  testRoutes() { return this.controls.routes(); }
}

module.exports = { Lobby, NSP };
