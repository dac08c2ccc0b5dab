'use strict';
// The analytics receiver: batches stored in order, malformed ones refused with 400.
const test = require('node:test');
const assert = require('node:assert');
const { startBackend, stop } = require('../test-support/backend-process');

test('stores batches in order and refuses malformed ones', async () => {
  const b = await startBackend();
  const base = b.base;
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
    await stop(b.child);
  }
});
