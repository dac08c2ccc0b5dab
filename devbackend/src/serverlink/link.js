'use strict';
// The dedicated servers' side of the server link (namespace "/" on the link port). A server
// authenticates with "auth" {id}; until then its other messages are dropped. In test mode any
// non-empty id is taken, otherwise only the ids the backend handed out (acceptId). What a
// server sends is kept per connection: status lines, availability, readiness, match results.
// Listeners (the orchestrator, the match records) hear 'authenticated', 'available',
// 'match_results' and 'disconnected' with the connection's state; `onCall(ep, fn)` answers a
// named call.
const { EventEmitter } = require('events');
const { encode, decode } = require('../payload');
const { logger } = require('../log');

const log = logger('ServerLink');
const NSP = '/';

class ServerLinks extends EventEmitter {
  constructor({ endpoint, queries, test }) {
    super();
    this.endpoint = endpoint;
    this.queries = queries;
    this.test = test;
    this.acceptedIds = new Set();
    this.servers = new Map(); // socket id -> state
    // Replies of "call" by endpoint name (others get {status: 0}).
    this.callReplies = new Map();
    // Answers of "call" by endpoint name: fn(state, body) -> reply (undefined: {status: 0}).
    this.callHandlers = new Map();
    // Test mode: "auth" left unacknowledged (a backend that never answers), and queries
    // answered with an error instead of their rows, by query text.
    this.withholdAuth = false;
    this.failedQueries = new Map();
    // Endpoint names whose "call" is kept but never acknowledged (test).
    this.withheldCalls = new Set();
    endpoint.onConnect(NSP, (ctx) => {
      this.servers.set(ctx.socket.id, { socket: ctx.socket.id, linkId: null, statuses: [], available: false, ready: false, results: [], calls: [] });
      ctx.socket.on('disconnect', () => {
        const s = this.servers.get(ctx.socket.id);
        if (!s) return;
        s.connected = false;
        if (s.linkId) this.emit('disconnected', s);
      });
    });
    const authed = (fn) => (ctx, args, ack) => {
      const s = this.servers.get(ctx.socket.id);
      if (!s || !s.linkId) { log.warn(`${ctx.socket.id}: '${ctx.event || 'message'}' before auth, dropped`); if (ack) ack(encode({ status: 403 })); return; }
      fn(s, args, ack, ctx);
    };
    endpoint.handle(NSP, 'auth', (ctx, args, ack) => {
      const s = this.servers.get(ctx.socket.id);
      if (this.withholdAuth) { log.info(`${ctx.socket.id}: auth withheld (test)`); return; }
      let id = null;
      try { id = decode(args[0]).id; } catch (e) { /* refused below */ }
      if (typeof id !== 'string' || !id || (!this.test && !this.acceptedIds.has(id))) {
        log.warn(`${ctx.socket.id}: link refused`);
        if (ack) ack(encode({ status: 403 }));
        ctx.socket.disconnect(true);
        return;
      }
      s.linkId = id;
      log.info(`${ctx.socket.id}: server link authenticated`);
      this.emit('authenticated', s);
      if (ack) ack(encode({ status: 0 }));
    });
    endpoint.handle(NSP, 'server_status', authed((s, args) => { try { s.statuses.push(decode(args[0]).text); } catch (e) { log.warn('bad server_status'); } }));
    endpoint.handle(NSP, 'available', authed((s) => { s.available = true; this.emit('available', s); }));
    endpoint.handle(NSP, 'game_ready', authed((s) => { s.ready = true; this.emit('game_ready', s); }));
    endpoint.handle(NSP, 'match_results', authed((s, args) => {
      let results;
      try { results = decode(args[0]); } catch (e) { log.warn('bad match_results'); return; }
      s.results.push(results);
      log.info(`${s.socket}: match results received`);
      this.emit('match_results', s, results);
    }));
    endpoint.handle(NSP, 'call', authed((s, args, ack) => {
      let call;
      try { call = decode(args[0]); } catch (e) { if (ack) ack(encode({ status: 400, reason: 'bad call' })); return; }
      s.calls.push({ ep: call.ep, body: call.body });
      if (this.withheldCalls.has(call.ep)) { log.info(`${s.socket}: call '${call.ep}' withheld (test)`); return; }
      let reply = this.callReplies.get(call.ep);
      const handler = this.callHandlers.get(call.ep);
      if (!reply && handler) {
        let body = null;
        try { body = typeof call.body === 'string' ? JSON.parse(call.body) : call.body; } catch (e) { body = undefined; }
        try { reply = handler(s, body); } catch (e) { log.warn(`${s.socket}: call '${call.ep}' refused: ${e.message}`); reply = { status: 400, reason: e.message }; }
      }
      if (ack) ack(encode(reply || { status: 0 }));
    }));
    endpoint.handle(NSP, 'gql', authed((s, args, ack) => {
      let q;
      try { q = decode(args[0]).q; } catch (e) { q = null; }
      let reply;
      if (typeof q !== 'string') reply = { items: [], count: 0, error: 'query not understood: no query text' };
      else if (this.failedQueries.has(q)) reply = { items: [], count: 0, error: this.failedQueries.get(q) };
      else reply = this.queries.run(q);
      if (ack) ack(encode(reply));
    }));
  }

  acceptId(id) { this.acceptedIds.add(id); }
  revokeId(id) { this.acceptedIds.delete(id); }
  onCall(ep, fn) { this.callHandlers.set(ep, fn); }

  // Sends "initialize_game" {config} to the authenticated servers (or to one by socket id).
  initializeGame(config, socketId) {
    const text = typeof config === 'string' ? config : JSON.stringify(config);
    let count = 0;
    for (const s of this.endpoint.findSockets(NSP, socketId)) {
      const state = this.servers.get(s.id);
      if (!state || !state.linkId) continue;
      s.emit('initialize_game', encode({ config: text }));
      count++;
    }
    return count;
  }

  testRoutes() {
    return {
      // The identifiers the orchestrator handed out are credentials: those servers show their match.
      'GET /__test/link/servers': () => [...this.servers.values()].map((s) => (s.matchId ? { ...s, linkId: null } : s)),
      'POST /__test/link/initialize_game': (b) => ({ count: this.initializeGame(b.config, b.id) }),
      'POST /__test/link/call_reply': (b) => { this.callReplies.set(String(b.ep), b.reply); return { ok: true }; },
      // {withhold: true}: "auth" is never acknowledged from now on (false: again as usual).
      'POST /__test/link/auth': (b) => { this.withholdAuth = !!b.withhold; return { ok: true }; },
      // {ep, withhold: true}: "call"s of that endpoint are never acknowledged (false: as usual).
      'POST /__test/link/withhold_call': (b) => {
        if (b.withhold) this.withheldCalls.add(String(b.ep)); else this.withheldCalls.delete(String(b.ep));
        return { ok: true };
      },
      // {query, error}: that query text is answered {items: [], count: 0, error}; no error clears it.
      'POST /__test/link/fail_query': (b) => {
        if (b.error) this.failedQueries.set(String(b.query), String(b.error)); else this.failedQueries.delete(String(b.query));
        return { ok: true };
      },
    };
  }
}

module.exports = { ServerLinks };
