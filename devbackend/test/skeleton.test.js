'use strict';
// The skeleton's own smoke test: `npm test` in devbackend/ (node:test, socket.io-client).
const test = require('node:test');
const assert = require('node:assert');
const { spawn } = require('node:child_process');
const path = require('node:path');
const { io } = require('socket.io-client');

function startBackend(args = []) {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [path.join(__dirname, '..', 'main.js'),
      '--http-port', '0', '--link-port', '0', '--quiet', ...args]);
    let out = '';
    const started = Date.now();
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/RUVO_DEVBACKEND_READY (.*)\n/);
      if (m) resolve({ child, ports: JSON.parse(m[1]), startup: Date.now() - started });
    });
    child.on('exit', (code) => reject(new Error(`exited with ${code}: ${out}`)));
  });
}

function stop(child) {
  return new Promise((resolve) => {
    child.removeAllListeners('exit');
    child.on('exit', (code, signal) => resolve({ code, signal }));
    child.kill('SIGTERM');
  });
}

const once = (emitter, event) => new Promise((resolve) => emitter.once(event, (...a) => resolve(a)));

test('starts quickly, serves /mm and the link, stops on SIGTERM', async () => {
  const { child, ports, startup } = await startBackend(['--test']);
  assert.ok(startup < 1000, `startup took ${startup} ms`);
  assert.strictEqual(ports.host, '127.0.0.1');
  const lobby = io(`http://127.0.0.1:${ports.http}/mm`, { transports: ['websocket'], auth: { k: 'v' } });
  await once(lobby, 'connect');
  const [reply] = await new Promise((resolve) => lobby.emit('echo', 'hi', (...r) => resolve(r)));
  assert.strictEqual(reply, 'hi');
  const received = await (await fetch(`http://127.0.0.1:${ports.http}/__test/received?kind=connect`)).json();
  assert.deepStrictEqual(received[0].auth, { k: 'v' });

  const refused = io(`http://127.0.0.1:${ports.http}/refuse`, { transports: ['websocket'] });
  const [err] = await once(refused, 'connect_error');
  assert.strictEqual(err.message, 'refused by test');

  const link = io(`http://127.0.0.1:${ports.link}/`, { transports: ['websocket'], reconnection: false });
  await once(link, 'connect');
  for (const s of [lobby, refused, link]) s.close();
  const { code } = await stop(child);
  assert.strictEqual(code, 0);
});

test('without --test there are no test controls', async () => {
  const { child, ports } = await startBackend();
  const res = await fetch(`http://127.0.0.1:${ports.http}/__test/sockets`);
  assert.strictEqual(res.status, 404);
  const health = await (await fetch(`http://127.0.0.1:${ports.http}/health`)).json();
  assert.strictEqual(health.test, false);
  const refused = io(`http://127.0.0.1:${ports.http}/refuse`, { transports: ['websocket'], reconnection: false });
  const [err] = await once(refused, 'connect_error');
  assert.strictEqual(err.message, 'Invalid namespace');
  refused.close();
  await stop(child);
});

test('refuses bad command lines', async () => {
  const child = spawn(process.execPath, [path.join(__dirname, '..', 'main.js'), '--http-port', 'x']);
  const [code] = await once(child, 'exit');
  assert.strictEqual(code, 2);
});
