'use strict';
// Tournaments, local tournaments, the mailbox and the news as the client's requests meet them.
const test = require('node:test');
const assert = require('node:assert');
const { io } = require('socket.io-client');
const { encode, decode } = require('../src/payload');
const { startBackend, stop, until } = require('../test-support/backend-process');

async function post(base, route, body) {
  const res = await fetch(base + route, { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify(body || {}) });
  return { status: res.status, body: await res.json().catch(() => null) };
}

async function client(base) {
  const account = (await post(base, '/register')).body;
  const socket = io(`${base}/mm`, { transports: ['websocket'], reconnection: false });
  const events = [];
  const messages = [];
  socket.on('ev', (e) => { const env = decode(e); events.push({ n: env.n, d: decode(env.d) }); });
  socket.on('message', (m) => messages.push(decode(m)));
  await new Promise((resolve) => socket.on('connect', resolve));
  await new Promise((resolve) => socket.emit('auth', encode({ id: account.id, auth_key: account.auth }), resolve));
  const request = (event, body) => new Promise((resolve) => socket.emit(event, encode(body || {}), (r) => resolve(decode(r))));
  return { account, socket, events, messages, request };
}

test('tournaments: list, ticket purchase, play, leaderboard, local tournaments', async () => {
  const b = await startBackend();
  let c;
  try {
    c = await client(b.base);
    let list = await c.request('get_account_tournament_list');
    assert.strictEqual(list.status, 0);
    const winter = list.tournaments.find((t) => t.id === 'winter_cup');
    assert.ok(winter.start < list.response_time && list.response_time < winter.end, 'started, not ended');
    assert.strictEqual(winter.ticket, undefined);
    assert.strictEqual((await c.request('play_tournament', { tournament_id: 'winter_cup', match_type: 'coin_rush' })).status, 403);
    const bought = await c.request('purchase_tournament_ticket', { tournament_id: 'winter_cup' });
    assert.strictEqual(bought.status, 0);
    assert.strictEqual((await c.request('purchase_tournament_ticket', { tournament_id: 'winter_cup' })).status, 403);
    assert.strictEqual((await c.request('play_tournament', { tournament_id: 'winter_cup', match_type: 'coin_rush' })).status, 0);
    // The phone sends it as a call.
    const played = await c.request('call', { ep: 'play_tournament', body: JSON.stringify({ tournament_id: 'winter_cup', match_type: 'battle_royale' }) });
    assert.strictEqual(played.status, 0);
    assert.strictEqual((await c.request('call', { ep: 'play_tournament', body: '{"tournament_id":"spring_cup"}' })).status, 403);
    list = await c.request('get_account_tournament_list');
    const held = list.tournaments.find((t) => t.id === 'winter_cup').ticket;
    assert.deepStrictEqual([held.id, held.matches_played], [bought.ticket_id, { coin_rush: 1, battle_royale: 1 }]);
    const board = await c.request('get_tournament_leaderboard_page', { tournament_id: 'winter_cup', page: -1 });
    assert.deepStrictEqual([board.entries.length, board.my_rank], [1, 1]);
    const rewards = await c.request('get_tournament_match_rewards', { tournament_id: 'winter_cup' });
    assert.deepStrictEqual(rewards.rewards_data.map((r) => r.match_type).sort(), ['battle_royale', 'coin_rush']);

    let local = await c.request('call', { ep: 'get_local_tournaments_data', body: null });
    assert.deepStrictEqual([local.tournaments.length, local.tickets.length], [1, 0]);
    const buy = await c.request('call', { ep: 'buy_local_tournament_ticket', body: JSON.stringify({ tournament_id: 'local_cup' }) });
    assert.deepStrictEqual([buy.status, buy.ticket_id], [0, 'local_cup']);
    local = await c.request('call', { ep: 'get_local_tournaments_data', body: null });
    assert.strictEqual(Object.keys(local.tickets[0].members_data).length, 2);
    assert.strictEqual((await c.request('call', { ep: 'buy_local_tournament_ticket', body: '{"tournament_id":"nope"}' })).status, 404);

    await post(b.base, '/__test/tournaments/ticket_update', { id: c.account.id, tournament_id: 'winter_cup', final_rank: 2 });
    await until(() => c.messages.find((m) => m.Name === 'tournament_ticket_update'), 'ticket update');
  } finally {
    if (c) c.socket.close();
    await stop(b.child);
  }
});

test('tournaments: a paid ticket takes the coins off the stored record', async () => {
  const b = await startBackend();
  let c;
  try {
    c = await client(b.base);
    await post(b.base, '/__test/account_record', { id: c.account.id, record: { resources: { ruvo_coins: 2000 } } });
    const stored = async () => (await fetch(`${b.base}/__test/account_record?id=${c.account.id}`).then((r) => r.json())).resources.ruvo_coins;
    const spring = await c.request('purchase_tournament_ticket', { tournament_id: 'spring_cup' });
    assert.deepStrictEqual([spring.status, spring.ruvo_coins, await stored()], [0, 500, 500]);
    const winter = await c.request('purchase_tournament_ticket', { tournament_id: 'winter_cup' });
    assert.deepStrictEqual([winter.status, winter.ruvo_coins, await stored()], [0, 500, 500], 'a free ticket pays nothing');
    const local = await c.request('call', { ep: 'buy_local_tournament_ticket', body: JSON.stringify({ tournament_id: 'local_cup' }) });
    assert.deepStrictEqual([local.status, local.ruvo_coins], [0, 500]);
  } finally {
    if (c) c.socket.close();
    await stop(b.child);
  }
});

test('mailbox: pages, status, a pushed mail and the news', async () => {
  const b = await startBackend();
  let c;
  try {
    c = await client(b.base);
    for (let i = 0; i < 8; i++) await post(b.base, '/__test/mailbox/push', { id: c.account.id, mail_id: `m${i}`, metadata: { header: `H${i}` }, push: false });
    const page0 = await c.request('mailbox_page', { mailbox: 'feed', page: 0, pagesize: 6 });
    assert.deepStrictEqual(page0.items.map((m) => m._id), ['m7', 'm6', 'm5', 'm4', 'm3', 'm2']);
    assert.strictEqual(page0.items[0].metadata.header, 'H7');
    const page1 = await c.request('mailbox_page', { mailbox: 'feed', page: 1, pagesize: 6 });
    assert.deepStrictEqual(page1.items.map((m) => m._id), ['m1', 'm0']);
    assert.strictEqual((await c.request('mailbox_set_message_status', { mailbox: 'feed', mail_id: 'm0', set_read: true })).status, 0);
    assert.deepStrictEqual(await c.request('mailbox_status', { mailbox: 'feed' }), { status: 0, unread: 7, total: 8 });

    await post(b.base, '/__test/mailbox/push', { id: c.account.id, mail_id: 'new', metadata: { header: 'Hi', stars: 3 } });
    await until(() => c.events.find((e) => e.n === 'mail_mf'), 'mail pushed');
    const pushed = c.events.find((e) => e.n === 'mail_mf').d;
    assert.deepStrictEqual([pushed.mailbox, pushed.id, JSON.parse(pushed.metadata).stars], ['feed', 'new', 3]);

    assert.strictEqual((await post(b.base, '/api/news', { id: c.account.id, auth: 'wrong' })).status, 401);
    const news = await post(b.base, '/api/news', { id: c.account.id, auth: c.account.auth });
    assert.strictEqual(news.body.items[0].title, 'Season two');
    const count = await fetch(b.base + '/__test/news/requests').then((r) => r.json());
    assert.strictEqual(count.count, 1);
  } finally {
    if (c) c.socket.close();
    await stop(b.child);
  }
});
