'use strict';
// The test control that withholds one named query's answer for good, and leaves the rest alone.
const test = require('node:test');
const assert = require('node:assert');
const { io } = require('socket.io-client');
const { encode, decode } = require('../src/payload');
const { startBackend, stop } = require('../test-support/backend-process');

async function post(base, route, body) {
  const res = await fetch(base + route, { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify(body || {}) });
  return { status: res.status, body: await res.json() };
}

async function client(base) {
  const account = (await post(base, '/register')).body;
  const socket = io(`${base}/mm`, { transports: ['websocket'], reconnection: false });
  await new Promise((resolve) => socket.on('connect', resolve));
  await new Promise((resolve) => socket.emit('auth', encode({ id: account.id, auth_key: account.auth }), resolve));
  // Sends a query; `answered` tells whether its answer came, `answer` waits for it.
  const ask = (q) => {
    const sent = { answered: false };
    sent.answer = new Promise((resolve) => socket.emit('gql', encode({ q }), (r) => { sent.answered = true; resolve(decode(r).gql); }));
    return sent;
  };
  // The socket's events are handled in order: once a later query is answered, an earlier one
  // that still has no answer was withheld, not late.
  const gql = async (q) => {
    const sent = ask(q);
    await ask('count ironsource_data').answer;
    return sent.answered ? sent.answer : 'none';
  };
  return { socket, gql, ask };
}

test('a withheld query is never answered, on any socket, until switched off; others still are', async () => {
  const b = await startBackend();
  const sockets = [];
  try {
    const bad = await post(b.base, '/__test/lobby/withhold_query', {});
    assert.strictEqual(bad.status, 400);
    const q = 'from push_notifications_data';
    assert.deepStrictEqual((await post(b.base, '/__test/lobby/withhold_query', { q })).body, { withheld: [q] });
    const first = await client(b.base);
    sockets.push(first.socket);
    assert.strictEqual(await first.gql(q), 'none');
    assert.strictEqual((await first.gql('from ironsource_data')).count, 1);
    assert.strictEqual(await first.gql(q), 'none'); // asked again: still nothing
    const second = await client(b.base);
    sockets.push(second.socket);
    assert.strictEqual(await second.gql(q), 'none');
    const state = await (await fetch(`${b.base}/__test/lobby/withheld_queries`)).json();
    assert.deepStrictEqual(state, { withheld: [q], asked: { [q]: 3 } });

    await post(b.base, '/__test/lobby/withhold_query', { q, off: true });
    assert.strictEqual((await second.gql(q)).count, 1);
  } finally {
    for (const s of sockets) s.close();
    await stop(b.child);
  }
});
