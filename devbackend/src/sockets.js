'use strict';
// One socket.io server on one HTTP(S) server: the lobby (namespace "/mm" on the HTTP port)
// and the dedicated servers' link (namespace "/" on its own port) are each one of these.
//
// Events are dispatched through a handler table, handle(nsp, event, fn), where
// fn(ctx, args, ack) gets ctx = { socket, endpoint, nsp }, the event's arguments and the
// acknowledgement function (null when the client asked for none). Later issues register
// the real backend messages here. In test mode an event without a handler is answered by
// the test behaviour (echo by default, see testcontrol.js) and everything received is
// recorded for the tests to read.
const { Server } = require('socket.io');
const { logger } = require('./log');

const MAX_RECORDS = 20000;

class Endpoint {
  constructor({ name, httpServer, options, test }) {
    this.name = name;
    this.log = logger(name);
    this.test = test;
    this.handlers = new Map(); // nsp -> Map(event -> fn)
    this.connectHooks = new Map(); // nsp -> [fn(ctx)]
    this.records = [];
    this.recordSeq = 0;
    this.ackBehaviours = new Map(); // event ('*' = any) -> behaviour (test mode)
    this.io = new Server(httpServer, {
      serveClient: false,
      transports: ['websocket', 'polling'],
      pingInterval: options.pingInterval,
      pingTimeout: options.pingTimeout,
      maxHttpBufferSize: options.maxPayload,
      connectTimeout: 10000,
    });
    this.io.engine.on('connection_error', (err) => {
      this.log.warn(`connection error: ${err.code} ${err.message}`);
    });
  }

  // Sets up namespace `nsp` (idempotent) and returns it.
  namespace(nsp) {
    if (!this.handlers.has(nsp)) {
      this.handlers.set(nsp, new Map());
      const ns = this.io.of(nsp);
      ns.on('connection', (socket) => this._onConnection(nsp, socket));
    }
    return this.io.of(nsp);
  }

  handle(nsp, event, fn) {
    this.namespace(nsp);
    this.handlers.get(nsp).set(event, fn);
  }

  onConnect(nsp, fn) {
    this.namespace(nsp);
    if (!this.connectHooks.has(nsp)) this.connectHooks.set(nsp, []);
    this.connectHooks.get(nsp).push(fn);
  }

  record(entry) {
    if (!this.test) return;
    entry.seq = this.recordSeq++;
    entry.t = Date.now();
    entry.server = this.name;
    this.records.push(entry);
    if (this.records.length > MAX_RECORDS) this.records.splice(0, this.records.length - MAX_RECORDS);
  }

  _onConnection(nsp, socket) {
    const auth = socket.handshake.auth;
    this.log.info(`${nsp}: socket ${socket.id} connected from ${socket.handshake.address}`);
    this.record({ kind: 'connect', nsp, socket: socket.id, auth: this.test ? auth : undefined });
    const ctx = { socket, endpoint: this, nsp };
    for (const fn of this.connectHooks.get(nsp) || []) {
      try { fn(ctx); } catch (e) { this.log.error(`${nsp}: connect hook failed: ${e.stack || e}`); }
    }
    socket.onAny((event, ...args) => {
      const ack = args.length && typeof args[args.length - 1] === 'function' ? args.pop() : null;
      this.record({ kind: 'event', nsp, socket: socket.id, event, args, ack: !!ack });
      const fn = this.handlers.get(nsp).get(event);
      if (fn) {
        try {
          fn(ctx, args, ack);
        } catch (e) {
          this.log.error(`${nsp}: handler of '${event}' failed: ${e.stack || e}`);
        }
      } else if (this.test) {
        this._testBehaviour(event, args, ack);
      } else {
        this.log.warn(`${nsp}: no handler for event '${event}'`);
      }
    });
    socket.on('disconnect', (reason) => {
      this.log.info(`${nsp}: socket ${socket.id} disconnected (${reason})`);
      this.record({ kind: 'disconnect', nsp, socket: socket.id, reason });
    });
  }

  _testBehaviour(event, args, ack) {
    if (!ack) return;
    const b = this.ackBehaviours.get(event) || this.ackBehaviours.get('*') || { mode: 'echo' };
    const reply = b.mode === 'reply' ? (b.reply || []) : args;
    if (b.mode === 'withhold') return;
    const delay = (b.delayMs || 0) + (b.jitterMs ? Math.random() * b.jitterMs : 0);
    if (b.mode === 'delay' || delay > 0) setTimeout(() => ack(...reply), delay);
    else ack(...reply);
  }

  sockets(nsp) {
    const out = [];
    for (const [name, ns] of this.io._nsps) {
      if (nsp && name !== nsp) continue;
      for (const [id, s] of ns.sockets) out.push({ nsp: name, id, auth: s.handshake.auth, query: s.handshake.query });
    }
    return out;
  }

  findSockets(nsp, id) {
    const out = [];
    for (const [name, ns] of this.io._nsps) {
      if (nsp && name !== nsp) continue;
      for (const [sid, s] of ns.sockets) if (!id || sid === id) out.push(s);
    }
    return out;
  }

  close() {
    return new Promise((resolve) => this.io.close(() => resolve()));
  }
}

module.exports = { Endpoint };
