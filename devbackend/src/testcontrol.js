'use strict';
// Test-only controls, mounted under /__test/ on the HTTP port when the backend runs with
// --test. Every control takes a JSON body (POST) or query parameters (GET) and answers
// JSON. `server` picks the socket server: "lobby" (default) or "link".
//
//   GET  /__test/sockets?server=&nsp=          connected sockets [{nsp, id, auth, query}]
//   GET  /__test/received?server=&nsp=&event=&kind=&since=
//                                              what the server received, in order:
//                                              {seq, kind: connect|event|disconnect|ack-reply, nsp,
//                                               socket, event, args, ack, auth, reason}
//   POST /__test/clear {server}                forget what was received
//   POST /__test/disconnect {server, nsp, id, mode}
//        mode "namespace" (default): the namespace's DISCONNECT packet
//        mode "close":     DISCONNECT, then the connection is closed
//        mode "transport": the Engine.IO connection closes (no DISCONNECT: clients reconnect)
//        mode "destroy":   the TCP connection is cut
//   POST /__test/ack {server, event ("*" = any), mode, delayMs, jitterMs, reply}
//        how events without a real handler are acknowledged: mode "echo" (default; the
//        event's own arguments), "reply" (the given `reply` array), "delay" (echo after
//        delayMs + random jitterMs), "withhold" (never)
//   POST /__test/emit {server, nsp, id, event, args, ack, timeoutMs}
//        pushes an event to the sockets; with ack, each reply is recorded as kind "ack-reply"
//   POST /__test/engine {server, pingInterval, pingTimeout, maxPayload}
//        Engine.IO settings for connections opened from now on (and the next ping of open ones)
//   POST /__test/stall {server, id}            connections stop pinging and reading: the
//                                              server "stops answering" without closing
//   POST /__test/exit {code}                   the process exits at once (a crash)
//
// The namespace "/refuse" exists on both servers; its middleware refuses every connection
// with the message "refused by test" and data {reason: "test"}.
const { logger } = require('./log');

const log = logger('TestControl');

function pick(endpoints, name) {
  const ep = endpoints[name || 'lobby'];
  if (!ep) throw Object.assign(new Error(`unknown server '${name}'`), { status: 400 });
  return ep;
}

function stall(socket) {
  const conn = socket.conn;
  if (!conn || conn.__ruvoStalled) return;
  conn.__ruvoStalled = true;
  conn.schedulePing = () => {};
  conn.resetPingTimeout = () => {};
  clearTimeout(conn.pingIntervalTimer);
  clearTimeout(conn.pingTimeoutTimer);
  conn.pingIntervalTimer = null;
  conn.pingTimeoutTimer = null;
  conn.onPacket = () => {};
  const raw = conn.transport && conn.transport.socket && conn.transport.socket._socket;
  if (raw && typeof raw.pause === 'function') raw.pause();
}

function install(endpoints) {
  for (const ep of Object.values(endpoints)) {
    const ns = ep.namespace('/refuse');
    ns.use((socket, next) => {
      ep.record({ kind: 'refused', nsp: '/refuse', socket: socket.id, auth: socket.handshake.auth });
      const err = new Error('refused by test');
      err.data = { reason: 'test' };
      next(err);
    });
  }

  const routes = {
    'GET /__test/sockets': (q) => pick(endpoints, q.server).sockets(q.nsp),
    'GET /__test/received': (q) => {
      const since = q.since !== undefined ? Number(q.since) : -1;
      return pick(endpoints, q.server).records.filter((r) =>
        r.seq > since && (!q.nsp || r.nsp === q.nsp) && (!q.event || r.event === q.event) && (!q.kind || r.kind === q.kind));
    },
    'POST /__test/clear': (b) => { pick(endpoints, b.server).records = []; return { ok: true }; },
    'POST /__test/disconnect': (b) => {
      const sockets = pick(endpoints, b.server).findSockets(b.nsp, b.id);
      for (const s of sockets) {
        switch (b.mode || 'namespace') {
          case 'namespace': s.disconnect(false); break;
          case 'close': s.disconnect(true); break;
          case 'transport': s.conn.close(); break;
          case 'destroy': {
            const raw = s.conn.transport && s.conn.transport.socket && s.conn.transport.socket._socket;
            if (raw) raw.destroy(); else s.conn.close();
            break;
          }
          default: throw Object.assign(new Error(`unknown mode '${b.mode}'`), { status: 400 });
        }
      }
      return { count: sockets.length };
    },
    'POST /__test/ack': (b) => {
      const ep = pick(endpoints, b.server);
      const mode = b.mode || 'echo';
      if (!['echo', 'reply', 'delay', 'withhold'].includes(mode)) throw Object.assign(new Error(`unknown mode '${mode}'`), { status: 400 });
      ep.ackBehaviours.set(b.event || '*', { mode, delayMs: Number(b.delayMs || 0), jitterMs: Number(b.jitterMs || 0), reply: b.reply });
      return { ok: true };
    },
    'POST /__test/emit': (b) => {
      const ep = pick(endpoints, b.server);
      const sockets = ep.findSockets(b.nsp || (b.server === 'link' ? '/' : '/mm'), b.id);
      const args = Array.isArray(b.args) ? b.args : [];
      for (const s of sockets) {
        if (b.ack) {
          s.timeout(Number(b.timeoutMs || 10000)).emit(b.event, ...args, (err, ...reply) => {
            ep.record({ kind: 'ack-reply', nsp: s.nsp.name, socket: s.id, event: b.event, args: reply, error: err ? String(err.message || err) : undefined });
          });
        } else {
          s.emit(b.event, ...args);
        }
      }
      return { count: sockets.length };
    },
    'POST /__test/engine': (b) => {
      const ep = pick(endpoints, b.server);
      const o = ep.io.engine.opts;
      if (b.pingInterval !== undefined) o.pingInterval = Number(b.pingInterval);
      if (b.pingTimeout !== undefined) o.pingTimeout = Number(b.pingTimeout);
      if (b.maxPayload !== undefined) o.maxHttpBufferSize = Number(b.maxPayload);
      return { pingInterval: o.pingInterval, pingTimeout: o.pingTimeout, maxPayload: o.maxHttpBufferSize };
    },
    'POST /__test/stall': (b) => {
      const sockets = pick(endpoints, b.server).findSockets(null, b.id);
      for (const s of sockets) stall(s);
      return { count: sockets.length };
    },
    'POST /__test/exit': (b) => {
      log.warn('exit requested');
      setImmediate(() => process.exit(Number(b.code || 1)));
      return { ok: true };
    },
  };
  return routes;
}

module.exports = { install };
