'use strict';
// Friends and parties over the lobby socket: invitations, acceptances, statuses and the
// party's membership events, with the statuses the client reads.
const test = require('node:test');
const assert = require('node:assert');
const { io } = require('socket.io-client');
const { encode, decode } = require('../src/payload');
const { startBackend, stop, until } = require('../test-support/backend-process');

async function post(base, route, body) {
  const res = await fetch(base + route, { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify(body || {}) });
  return res.json();
}

async function connect(base, account) {
  const socket = io(`${base}/mm`, { transports: ['websocket'], reconnection: false });
  const events = [];
  socket.on('ev', (e) => { const env = decode(e); events.push({ n: env.n, d: decode(env.d) }); });
  await new Promise((resolve) => socket.on('connect', resolve));
  const auth = await new Promise((resolve) => socket.emit('auth', encode({ id: account.id, auth_key: account.auth }), (r) => resolve(decode(r))));
  const request = (event, body) => new Promise((resolve) => socket.emit(event, encode(body || {}), (r) => resolve(decode(r))));
  return { account, socket, events, request, auth };
}

async function client(base) { return connect(base, await post(base, '/register')); }

const named = (c, n) => c.events.filter((e) => e.n === n);

test('friends: invite, accept, statuses, removal', async () => {
  const b = await startBackend();
  const clients = [];
  try {
    const a = await client(b.base); const bb = await client(b.base); clients.push(a, bb);
    const pa = a.account.public_id; const pb = bb.account.public_id;
    assert.strictEqual((await a.request('direct_friend_invite', { id: 'nobody' })).status, 404);
    const sent = await a.request('direct_friend_invite', { id: pb });
    assert.deepStrictEqual([sent.status, sent.auto_accept, sent.account.public_id], [0, false, pb]);
    await until(() => named(bb, 'friend_invite_received')[0], 'invite received');
    assert.strictEqual(named(bb, 'friend_invite_received')[0].d.account.public_id, pa);
    let list = await bb.request('load_friend_list', { ids: null });
    assert.deepStrictEqual(list.friends.map((f) => [f.friend.public_id, f.type, f.status]), [[pa, 2, 0]]);
    const accepted = await bb.request('accept_direct_friend_invite', { id: pa });
    assert.deepStrictEqual([accepted.status, accepted.inviter.public_id, accepted.friend_status], [0, pa, 1]);
    await until(() => named(a, 'friend_invite_accepted')[0], 'accepted');
    list = await a.request('load_friend_list', { ids: [pb] });
    assert.deepStrictEqual(list.friends.map((f) => [f.friend.public_id, f.type, f.status]), [[pb, 0, 1]]);

    // B goes offline: A hears it; B comes back: Idle.
    bb.socket.close();
    await until(() => named(a, 'friend_status_change').find((e) => e.d.status === 0), 'offline');
    const back = await connect(b.base, bb.account); clients.push(back);
    await until(() => named(a, 'friend_status_change').find((e) => e.d.status === 1 && e.d.id === pb), 'online');

    assert.strictEqual((await back.request('remove_friend', { id: pa })).status, 0);
    await until(() => named(a, 'friend_removed')[0], 'removed');
    assert.strictEqual(named(a, 'friend_removed')[0].d.id, pb);
    assert.strictEqual((await back.request('remove_friend', { id: pa })).status, 404);
    // An invitation crossing one already received is accepted at once.
    await a.request('direct_friend_invite', { id: pb });
    const auto = await back.request('direct_friend_invite', { id: pa });
    assert.strictEqual(auto.auto_accept, true);
  } finally {
    for (const c of clients) c.socket.close();
    await stop(b.child);
  }
});

test('parties: invite, accept, full party, leave', async () => {
  const b = await startBackend();
  const cs = [];
  try {
    for (let i = 0; i < 4; i++) cs.push(await client(b.base));
    const [lead, m1, m2, m3] = cs;
    const befriend = async (x, y) => {
      await x.request('direct_friend_invite', { id: y.account.public_id });
      await y.request('accept_direct_friend_invite', { id: x.account.public_id });
    };
    for (const m of [m1, m2, m3]) await befriend(lead, m);
    assert.strictEqual((await m1.request('party_invite', { recipient_id: m2.account.public_id })).status, 404);

    const invite = async (to) => {
      assert.strictEqual((await lead.request('party_invite', { recipient_id: to.account.public_id })).status, 0);
      return (await until(() => named(to, 'party_invite').slice(-1)[0], 'party invite')).d;
    };
    const i1 = await invite(m1);
    assert.strictEqual(i1.inviter_data.public_id, lead.account.public_id);
    const acc = await m1.request('party_invite_accept', { invite_id: i1.invite_id });
    assert.strictEqual(acc.status, 0);
    assert.deepStrictEqual(acc.members.map((m) => m.public_id), [lead.account.public_id, m1.account.public_id]);
    assert.strictEqual(acc.leader_id, lead.account.public_id);
    const joined = await until(() => named(lead, 'player_joined_party')[0], 'joined');
    assert.deepStrictEqual([joined.d.member.public_id, joined.d.set_as_leader], [m1.account.public_id, true]);

    const i2 = await invite(m2);
    const i3 = await invite(m3);
    assert.strictEqual((await m2.request('party_invite_accept', { invite_id: i2.invite_id })).status, 0);
    await until(() => named(m1, 'player_joined_party')[0], 'm1 hears m2');
    // A third member fills the party: the next accept is refused.
    assert.strictEqual((await m3.request('party_invite_accept', { invite_id: i3.invite_id })).status, 403);
    assert.strictEqual((await lead.request('party_invite', { recipient_id: m3.account.public_id })).status, 403);

    // The leader leaves a party of three: the first member left leads.
    assert.strictEqual((await lead.request('leave_party')).status, 0);
    const left = await until(() => named(m2, 'player_left_party')[0], 'left');
    assert.deepStrictEqual(left.d, { member_id: lead.account.public_id, new_leader_id: m1.account.public_id });
    // A party of two whose other member leaves is over.
    await m2.request('leave_party');
    await until(() => named(m1, 'player_left_party')[0], 'last left');
    const reauth = await connect(b.base, m1.account); cs.push(reauth);
    assert.strictEqual(reauth.auth.party_members, null);

    // Not connected: 414.
    m3.socket.close();
    await until(async () => (await lead.request('party_invite', { recipient_id: m3.account.public_id })).status === 414, '414');
  } finally {
    for (const c of cs) c.socket.close();
    await stop(b.child);
  }
});

test('party messages: relayed to the other members with the sender and channel of the session', async () => {
  const b = await startBackend();
  const cs = [];
  try {
    for (let i = 0; i < 3; i++) cs.push(await client(b.base));
    const [lead, member, outsider] = cs;
    const messages = new Map(cs.map((c) => [c, []]));
    for (const c of cs) c.socket.on('message', (m) => messages.get(c).push(decode(m)));
    await lead.request('direct_friend_invite', { id: member.account.public_id });
    await member.request('accept_direct_friend_invite', { id: lead.account.public_id });
    await lead.request('party_invite', { recipient_id: member.account.public_id });
    const invite = (await until(() => named(member, 'party_invite')[0], 'invite')).d;
    assert.strictEqual((await member.request('party_invite_accept', { invite_id: invite.invite_id })).status, 0);

    // A body that names another sender or channel changes neither.
    const sent = await member.request('party_message', {
      name: 'leader_started_match', data: '', sender_public_id: lead.account.public_id, channel: 'party',
    });
    assert.strictEqual(sent.status, 0);
    const got = await until(() => messages.get(lead)[0], 'relayed');
    assert.deepStrictEqual([got.Name, got.channel, got.sender_public_id], ['leader_started_match', 'party', member.account.public_id]);
    assert.strictEqual(messages.get(member).length, 0);  // not back to the sender
    assert.strictEqual(messages.get(outsider).length, 0);
    assert.strictEqual((await outsider.request('party_message', { name: 'player_ready', data: '' })).status, 404);
    assert.strictEqual((await lead.request('party_message', { data: 'x' })).status, 400);
  } finally {
    for (const c of cs) c.socket.close();
    await stop(b.child);
  }
});

test('the party record of the test controls follows the invitations', async () => {
  const b = await startBackend();
  const clients = [];
  try {
    const lead = await client(b.base); const to = await client(b.base); clients.push(lead, to);
    const get = async (id) => (await fetch(`${b.base}/__test/lobby/party?id=${id}`)).json();
    assert.deepStrictEqual(await get(lead.account.id), {});
    await lead.request('direct_friend_invite', { id: to.account.public_id });
    assert.strictEqual((await to.request('accept_direct_friend_invite', { id: lead.account.public_id })).status, 0);
    assert.strictEqual((await lead.request('party_invite', { recipient_id: to.account.public_id })).status, 0);
    const invite = (await until(() => named(to, 'party_invite')[0], 'party invite')).d;
    assert.strictEqual((await to.request('party_invite_accept', { invite_id: invite.invite_id })).status, 0);
    assert.deepStrictEqual(await get(to.account.id), { members: [lead.account.id, to.account.id], leader: lead.account.id });
    assert.strictEqual((await to.request('leave_party')).status, 0);
    assert.deepStrictEqual(await get(lead.account.id), {});
  } finally {
    for (const c of clients) c.socket.close();
    await stop(b.child);
  }
});
