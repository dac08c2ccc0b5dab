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

test('road videos pay the road milestones of the cycle in order, then nothing', async () => {
  const b = await startBackend();
  try {
    const account = (await post(b.base, '/register')).body;
    await post(b.base, '/__test/ads/duration', { seconds: 0 });
    const paid = [];
    for (let i = 0; i < 6; i++) {
      const showing = (await post(b.base, '/ads/showing', { user_id: account.id, placement: 'rewarded_road_video' })).body;
      assert.strictEqual((await post(b.base, '/ads/showing_complete', { showing_id: showing.showing_id })).body.status, 0);
      paid.push((await post(b.base, '/api/claim_pending_ad_rewards', { auth: account.auth })).body.gems);
    }
    assert.deepStrictEqual(paid, [5, 5, 10, 10, 25, 0]);
  } finally {
    await stop(b.child);
  }
});

test('the road status counts the credited road showings of the current cycle', () => {
  const { VideoRoad } = require('../src/http/videoroad');
  const tables = {
    'from rewarded_video_road_settings': [{ cycle_duration: 100, is_active: true, is_active_android: true }],
    'from ironsource_data': [{ rewarded_road_video_placement: 'road' }],
    'from rewarded_video_road_rewards': [{ reward_id: 1, gems: 3 }],
  };
  const queries = { run: (q) => ({ items: tables[q] || [] }) };
  let now = 250 * 1000;
  const showings = [
    { credited: 1, placement: 'road', issued_at: 210 * 1000 },
    { credited: 1, placement: 'road', issued_at: 150 * 1000 },  // the cycle before
    { credited: 0, placement: 'road', issued_at: 220 * 1000 },  // not played through
    { credited: 1, placement: 'gems_video', issued_at: 230 * 1000 },
  ];
  const ads = { q: { byAccount: { all: () => showings } } };
  const road = new VideoRoad(queries, { clock: () => now });
  assert.deepStrictEqual(road.status(ads, 'a'), {
    status: 0, time_left_for_cycle: 50, cycle_duration: 100, videos_watched: 1,
    is_active: true, is_active_android: true, is_active_ios: false,
  });
  assert.strictEqual(road.nextReward(ads, 'a'), 0);  // milestone 2 does not exist
  now = 300 * 1000;
  assert.strictEqual(road.status(ads, 'a').videos_watched, 0);
  assert.strictEqual(road.nextReward(ads, 'a'), 3);
});
