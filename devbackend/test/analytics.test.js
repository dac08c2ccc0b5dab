'use strict';
// The analytics receiver: batches stored in order, malformed ones refused with 400.
const test = require('node:test');
const assert = require('node:assert');
const { spawn } = require('node:child_process');
const path = require('node:path');

function startBackend(args = []) {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [path.join(__dirname, '..', 'main.js'),
      '--http-port', '0', '--link-port', '0', '--quiet', ...args]);
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/RUVO_DEVBACKEND_READY (.*)\n/);
      if (m) resolve({ child, ports: JSON.parse(m[1]) });
    });
    child.on('exit', (code) => reject(new Error(`exited with ${code}: ${out}`)));
  });
}

test('stores batches in order and refuses malformed ones', async () => {
  const { child, ports } = await startBackend(['--test']);
  const base = `http://127.0.0.1:${ports.http}`;
  const post = (body) => fetch(`${base}/analytics/batch`, {
    method: 'POST', headers: { 'Content-Type': 'application/json' }, body,
  });
  try {
    const ok = await post(JSON.stringify({ token: 't', records: [
      { type: 'event', event: 'Session_Start', properties: { timestamp: '12/18/2026 9:12:07 AM' } },
      { type: 'event', event: 'Enter_Lobby', properties: {} },
    ] }));
    assert.strictEqual(ok.status, 200);
    for (const bad of ['{nope', '[]', JSON.stringify({ records: [1] }), JSON.stringify({ records: 'x' }),
      JSON.stringify({ records: new Array(1001).fill({ type: 'event' }) })]) {
      assert.strictEqual((await post(bad)).status, 400, bad.slice(0, 40));
    }
    const stored = await (await fetch(`${base}/__test/analytics`)).json();
    assert.deepStrictEqual(stored.map((r) => r.event), ['Session_Start', 'Enter_Lobby']);
    assert.strictEqual(stored[0].properties.timestamp, '12/18/2026 9:12:07 AM');
  } finally {
    child.kill('SIGTERM');
  }
});
