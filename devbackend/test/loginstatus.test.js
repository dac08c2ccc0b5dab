'use strict';
// Test mode's forced game-login status: the reply carries the asked status and texts, no auth
// key, until a status of 0 restores real logins.
const test = require('node:test');
const assert = require('node:assert');
const { startBackend, stop } = require('../test-support/backend-process');

async function post(base, route, body) {
  const res = await fetch(base + route, { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify(body || {}) });
  return { status: res.status, body: await res.json() };
}

test('a forced status answers every game login until it is cleared', async () => {
  const b = await startBackend();
  try {
    const login = { device: 'android', d_id: 'dev-1', u_id: '', v: '1.0.0' };
    await post(b.base, '/__test/login_status', { status: 1002, message: 'Update', link: 'http://store', reason: 'old', auth: 'x' });
    for (let i = 0; i < 2; ++i) {
      const forced = (await post(b.base, '/device_id_login', login)).body;
      assert.deepStrictEqual(forced, { status: 1002, reason: 'old', message: 'Update', link: 'http://store' });
    }
    const bodies = await (await fetch(`${b.base}/__test/http_bodies?path=/device_id_login`)).json();
    assert.strictEqual(bodies.length, 2);
    assert.deepStrictEqual(bodies[0].body, login);
    await post(b.base, '/__test/login_status', { status: 0 });
    const real = (await post(b.base, '/device_id_login', login)).body;
    assert.strictEqual(real.status, 0);
    assert.ok(real.auth);
  } finally {
    await stop(b.child);
  }
});

// The client sets each match type's team size and count from the login reply; a type missing
// there keeps one participant, so the score screen's winning places and the participant list
// break for it.
test('the game login reply gives every match type its teams', async () => {
  const b = await startBackend();
  try {
    const reply = (await post(b.base, '/device_id_login', { device: 'android', d_id: 'dev-2', u_id: '', v: '1.0.0' })).body;
    const byId = Object.fromEntries(reply.game_types.map((t) => [t.id, [t.max_team_size, t.max_teams]]));
    assert.deepStrictEqual(byId, {
      battle_royale: [1, 10], grab_time: [3, 2], practice: [3, 2], rooftop_madness: [1, 10],
      base_busters: [3, 2], teleport_royale: [1, 10], coin_rush: [1, 10], territory_control: [2, 4],
      generated_royale: [1, 10], quick_and_dirty: [3, 2], training: [1, 1], dungeon_royale: [1, 10],
    });
  } finally {
    await stop(b.child);
  }
});
