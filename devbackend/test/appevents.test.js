'use strict';
// The app-events and attribution receivers: batches stored in order, the attribution start
// answered (a device's first start is its first launch), malformed requests refused with 400.
const test = require('node:test');
const assert = require('node:assert');
const { startBackend, stop } = require('../test-support/backend-process');

test('stores app events and attribution, answers the start, refuses malformed input', async () => {
  const b = await startBackend();
  const post = (path, body) => fetch(`${b.base}${path}`, {
    method: 'POST', headers: { 'Content-Type': 'application/json' },
    body: typeof body === 'string' ? body : JSON.stringify(body),
  });
  const get = async (path) => (await fetch(`${b.base}${path}`)).json();
  try {
    const install = { dev_key: 'k-secret', device_id: 'dev-1', is_debug: true };
    assert.strictEqual((await post('/appevents/batch', { app_id: 'app', records: [
      { type: 'app_event', event: 'fb_mobile_activate_app', parameters: {} },
      { type: 'app_event', event: 'fb_mobile_started_party_match', parameters: { 'Party Size': 3 } },
    ] })).status, 200);
    const first = await (await post('/attribution/start', install)).json();
    assert.strictEqual(first.af_status, 'Organic');
    assert.strictEqual(first.is_first_launch, true);
    const again = await (await post('/attribution/start', { ...install, is_debug: false })).json();
    assert.strictEqual(again.is_first_launch, false);
    assert.strictEqual(again.install_time, first.install_time);
    assert.strictEqual((await post('/attribution/events', { ...install, records: [
      { type: 'in_app_event', event: 'af_started_party_match', values: { 'Party Size': '3' } },
    ] })).status, 200);

    const bad = [
      ['/appevents/batch', '{nope'], ['/appevents/batch', '[]'], ['/appevents/batch', { records: [] }],
      ['/appevents/batch', { app_id: 'a', records: [{ type: 'app_event' }] }],
      ['/appevents/batch', { app_id: 'a', records: new Array(1001).fill({ type: 't', event: 'e' }) }],
      ['/attribution/start', { dev_key: 'k' }], ['/attribution/start', { dev_key: 1, device_id: 'd' }],
      ['/attribution/events', { ...install, records: 'x' }], ['/attribution/events', { records: [] }],
    ];
    for (const [path, body] of bad) {
      assert.strictEqual((await post(path, body)).status, 400, `${path} ${JSON.stringify(body).slice(0, 60)}`);
    }

    const events = await get('/__test/appevents');
    assert.deepStrictEqual(events.map((e) => e.event), ['fb_mobile_activate_app', 'fb_mobile_started_party_match']);
    assert.strictEqual(events[1].parameters['Party Size'], 3);
    assert.strictEqual(events[1].app_id, 'app');
    const installs = await get('/__test/attribution/installs?device_id=dev-1');
    assert.deepStrictEqual(installs.map((i) => [i.is_debug, i.first_launch]), [[true, true], [false, false]]);
    const attributed = await get('/__test/attribution/events?event=af_started_party_match');
    assert.strictEqual(attributed.length, 1);
    assert.strictEqual(attributed[0].values['Party Size'], '3');
    assert.ok(!JSON.stringify([events, installs, attributed]).includes('k-secret'), 'the developer key is not stored');
    assert.ok(!b.output().includes('k-secret'), 'nor logged');
  } finally {
    await stop(b.child);
  }
});
