'use strict';
// Test-only controls of the lobby (with --test), on the HTTP port:
//
//   POST /__test/lobby/script {event, steps: [{mode, reply, delayMs}]}
//        how the next acknowledgements of `event` go, one step each, then as usual:
//        "reply" (the given reply object instead), "hold" (kept until released),
//        "withhold" (never), "delay" (after delayMs)
//   POST /__test/lobby/release {event, reply?}   sends the held acknowledgements, in order
//   POST /__test/lobby/events {id, events: [{n, d}], skip: [index...]}
//        numbered events for account `id` (appended to its log; the skipped ones are not sent
//        now, only on "get_events"); answers {seqs}
//   POST /__test/lobby/party {members: [account id...], leader}   forms a party
//   GET  /__test/lobby/party?id=   the party of account `id`: {members: [account id...], leader}, {} when none
//   POST /__test/lobby/match_started {id, match_key, match_attrs}
//        the scripted match start: "match pending start", then "match started"
//   POST /__test/lobby/message {id, message}      a generic message on "message"
//   POST /__test/lobby/soak {id, count, drops, intervalMs, seed, name}
//        pushes `count` numbered events {i} named `name`, one every intervalMs, and drops the
//        account's socket after `drops` randomly chosen ones (seeded); GET /__test/lobby/soak
//        answers {pushed, drops, done}
//   GET  /__test/lobby/session?id=                {next, acked, logLength, attrs, connected}
//   POST /__test/lobby/matchmake_options {max_players?, fps?, seed?, layout_seed?, models?, team_id?}
//        added to the match request of every later "matchmake" (with --matchmake-servers);
//        team_id puts the requesting player in that team
const { encode } = require('../payload');

function mulberry32(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6D2B79F5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

class LobbyTestControls {
  constructor(lobby) {
    this.lobby = lobby;
    this.scripts = new Map(); // event -> [step]
    this.held = new Map(); // event -> [{ack, value}]
    this.soak = null;
  }

  // Acknowledges `event` with `value`, unless a script step says otherwise.
  answer(event, ack, value) {
    const steps = this.scripts.get(event);
    const step = steps && steps.length ? steps.shift() : null;
    if (!step) { ack(encode(value)); return; }
    switch (step.mode) {
      case 'reply': ack(encode(step.reply)); break;
      case 'hold': {
        if (!this.held.has(event)) this.held.set(event, []);
        this.held.get(event).push({ ack, value });
        break;
      }
      case 'withhold': break;
      case 'delay': setTimeout(() => ack(encode(step.reply || value)), Number(step.delayMs || 0)); break;
      default: ack(encode(value));
    }
  }

  drop(accountId, mode) {
    const socket = this.lobby.socketOf(accountId);
    if (!socket) return false;
    if (mode === 'destroy') {
      const raw = socket.conn.transport && socket.conn.transport.socket && socket.conn.transport.socket._socket;
      if (raw) { raw.destroy(); return true; }
    }
    socket.conn.close();
    return true;
  }

  startSoak(b) {
    const count = Number(b.count || 1000);
    const drops = Math.min(Number(b.drops || 50), count);
    const random = mulberry32(Number(b.seed || 1));
    const dropAfter = new Set();
    // Planned in the first 90 % of the run; a drop due while the socket is still down waits for
    // the next event that finds it connected.
    const span = Math.max(1, Math.floor(count * 0.9));
    while (dropAfter.size < Math.min(drops, span)) dropAfter.add(Math.floor(random() * span));
    let owed = 0;
    const state = { pushed: 0, drops: 0, done: false };
    this.soak = state;
    const interval = Number(b.intervalMs || 2);
    const name = String(b.name || 'soak_tick');
    const tick = () => {
      if (this.soak !== state) return;
      const i = state.pushed;
      this.lobby.push(String(b.id), name, { i });
      state.pushed++;
      if (dropAfter.has(i)) owed++;
      if (owed > 0 && this.drop(String(b.id), i % 2 ? 'destroy' : 'transport')) { owed--; state.drops++; }
      if (state.pushed >= count) { state.done = true; return; }
      setTimeout(tick, interval);
    };
    setTimeout(tick, interval);
    return { ok: true, dropsPlanned: drops };
  }

  routes() {
    const lobby = this.lobby;
    return {
      'POST /__test/lobby/script': (b) => {
        const event = String(b.event);
        if (!this.scripts.has(event)) this.scripts.set(event, []);
        for (const step of Array.isArray(b.steps) ? b.steps : []) this.scripts.get(event).push(step);
        return { ok: true };
      },
      'POST /__test/lobby/release': (b) => {
        const held = this.held.get(String(b.event)) || [];
        this.held.set(String(b.event), []);
        for (const h of held) h.ack(encode(b.reply !== undefined ? b.reply : h.value));
        return { count: held.length };
      },
      'POST /__test/lobby/events': (b) => {
        const skip = new Set(Array.isArray(b.skip) ? b.skip : []);
        const seqs = (Array.isArray(b.events) ? b.events : []).map((e, i) => lobby.push(String(b.id), String(e.n), e.d, !skip.has(i)));
        return { seqs };
      },
      'POST /__test/lobby/party': (b) => {
        const members = (Array.isArray(b.members) ? b.members : []).map(String);
        lobby.parties.set(`party-${lobby.parties.size + 1}`, { members, leader: String(b.leader || members[0]) });
        return { ok: true };
      },
      'GET /__test/lobby/party': (q) => {
        const party = lobby.partyOf(String(q.id));
        return party ? { members: [...party.members], leader: party.leader } : {};
      },
      'POST /__test/lobby/match_started': (b) => {
        const attrs = b.match_attrs || {};
        lobby.push(String(b.id), 'match pending start', { is_reconnect: false, game_type: attrs.game_type || null });
        const s = lobby.push(String(b.id), 'match started', { is_reconnect: false, match_key: b.match_key || 'match-1', match_attrs: attrs });
        return { seq: s };
      },
      'POST /__test/lobby/message': (b) => { lobby.sendMessage(String(b.id), b.message || {}); return { ok: true }; },
      'POST /__test/lobby/soak': (b) => this.startSoak(b),
      'POST /__test/lobby/matchmake_options': (b) => {
        const allowed = ['max_players', 'fps', 'seed', 'layout_seed', 'models', 'team_id'];
        lobby.matchmakeOptions = Object.fromEntries(Object.entries(b || {}).filter(([k]) => allowed.includes(k)));
        return { ok: true };
      },
      'GET /__test/lobby/soak': () => this.soak || { pushed: 0, drops: 0, done: false },
      'GET /__test/lobby/session': (q) => {
        const s = lobby.sessions.get(String(q.id));
        if (!s) return {};
        return { next: s.next, acked: s.acked, logLength: s.log.length, attrs: Object.fromEntries(s.attrs), connected: !!s.socketId, matchmaking: s.matchmaking || null, matchMetadata: s.matchMetadata || null };
      },
    };
  }
}

module.exports = { LobbyTestControls };
