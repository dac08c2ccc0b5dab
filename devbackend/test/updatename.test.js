'use strict';
// "/update" {id, auth, name}: renames the account that the id and auth key name, as the next
// login shows; a wrong key or a name that is not text changes nothing.
const test = require('node:test');
const assert = require('node:assert');
const { startBackend, stop } = require('../test-support/backend-process');

async function post(base, route, body) {
  const res = await fetch(base + route, { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify(body || {}) });
  return { status: res.status, body: await res.json().catch(() => ({})) };
}

test('an authenticated name update renames the account and a refused one changes nothing', async () => {
  const b = await startBackend();
  try {
    const login = { device: 'android', d_id: 'dev-name', u_id: '', v: '1.0.0' };
    const first = (await post(b.base, '/device_id_login', login)).body;
    assert.strictEqual(first.status, 0);
    assert.strictEqual(first.name, '', 'a new account has no name');

    const renamed = await post(b.base, '/update', { id: first.id, auth: first.auth, name: 'N\u00f6va:\u0416\u0430\u0440' });
    assert.strictEqual(renamed.status, 200);
    assert.strictEqual(renamed.body.status, 0);
    assert.strictEqual((await post(b.base, '/device_id_login', login)).body.name, 'N\u00f6va:\u0416\u0430\u0440');

    const refused = [
      { id: first.id, auth: 'not-the-key', name: 'Thief' },
      { id: first.id, auth: first.auth, name: 42 },
    ];
    for (const body of refused) {
      const reply = await post(b.base, '/update', body);
      assert.ok(reply.status >= 400, `refused: ${JSON.stringify(body.name)}`);
    }
    assert.strictEqual((await post(b.base, '/device_id_login', login)).body.name, 'N\u00f6va:\u0416\u0430\u0440');
  } finally {
    await stop(b.child);
  }
});
