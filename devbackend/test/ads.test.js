'use strict';
// The placeholder ad server: a showing is credited once, only after its duration, and the
// claim pays what is pending once.
const test = require('node:test');
const assert = require('node:assert');
const { startBackend, stop } = require('../test-support/backend-process');

async function post(base, route, body) {
  const res = await fetch(base + route, { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify(body || {}) });
  return { status: res.status, body: await res.json() };
}

test('showings are credited once after their duration and claimed once', async () => {
  const b = await startBackend();
  try {
    const account = (await post(b.base, '/register')).body;
    const early = (await post(b.base, '/ads/showing', { user_id: account.id, placement: 'gems_video' })).body;
    assert.strictEqual(early.duration, 5);
    assert.strictEqual((await post(b.base, '/ads/showing_complete', { showing_id: early.showing_id })).body.status, 403);
    assert.strictEqual((await post(b.base, '/ads/showing', { user_id: account.id, placement: 'nowhere' })).status, 404);
    assert.strictEqual((await post(b.base, '/ads/showing', { user_id: 'nobody', placement: 'gems_video' })).status, 404);

    await post(b.base, '/__test/ads/duration', { seconds: 0 });
    const done = (await post(b.base, '/ads/showing', { user_id: account.id, placement: 'gems_video' })).body;
    assert.strictEqual((await post(b.base, '/ads/showing_complete', { showing_id: done.showing_id })).body.status, 0);
    assert.strictEqual((await post(b.base, '/ads/showing_complete', { showing_id: done.showing_id })).body.status, 601);
    const before = await (await fetch(`${b.base}/__test/account_record?id=${account.id}`)).json();
    assert.deepStrictEqual((await post(b.base, '/api/claim_pending_ad_rewards', { auth: account.auth })).body, { gems: 5, ruvo_coins: 0 });
    const after = await (await fetch(`${b.base}/__test/account_record?id=${account.id}`)).json();
    assert.strictEqual(after.resources.gems, before.resources.gems + 5);
    assert.deepStrictEqual((await post(b.base, '/api/claim_pending_ad_rewards', { auth: account.auth })).body, { gems: 0, ruvo_coins: 0 });
    assert.notStrictEqual((await post(b.base, '/api/claim_pending_ad_rewards', { auth: 'wrong' })).status, 200);
  } finally {
    await stop(b.child);
  }
});
