'use strict';
// Test mode's client properties: a test's document replaces the usual one until cleared.
const test = require('node:test');
const assert = require('node:assert');
const { startBackend, stop } = require('../test-support/backend-process');

async function post(base, route, body) {
  const res = await fetch(base + route, { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify(body || {}) });
  return { status: res.status, body: await res.json() };
}

test('a test\'s client properties replace the usual document until cleared', async () => {
  const b = await startBackend();
  try {
    const version = JSON.parse(require('fs').readFileSync(require('path').join(__dirname, '..', '..', 'content', 'Settings', 'Bootstrap.json'), 'utf8')).version_string;
    const address = `${b.base}/cdn/client_properties_${version}.json`;
    assert.deepStrictEqual(await (await fetch(address)).json(), { server_downtime_active: false });
    const document = { server_downtime_active: true, server_downtime_title: 'Down' };
    await post(b.base, '/__test/client_properties', { document });
    assert.deepStrictEqual(await (await fetch(address)).json(), document);
    await post(b.base, '/__test/client_properties', {});
    assert.deepStrictEqual(await (await fetch(address)).json(), { server_downtime_active: false });
  } finally {
    await stop(b.child);
  }
});
