'use strict';
// Friends and parties of the lobby. Friendships live in SQLite (one row a pair: the inviter,
// the invitee and whether it was accepted); parties and pending party invitations live in
// memory with the lobby's sessions. The requests:
//   "load_friend_list" {ids|null}            -> {friends: [{friend: {public_id, name}, type, status}]}
//   "direct_friend_invite" {id}              -> {auto_accept, account}  (an invitation already
//                                               received from that player is accepted at once)
//   "accept_direct_friend_invite" {id}       -> {inviter, friend_status}
//   "remove_friend" {id}                     -> {}
//   "party_invite" {recipient_id}            -> 404 not a friend, 414 not connected, 403 in a full
//                                               party (the inviter's) or already in a party
//   "party_invite_accept" {invite_id}        -> {members, leader_id}; 403 when the party is full
//   "party_invite_decline" {invite_id}       -> {}
//   "leave_party" {}                         -> {}
// and the events they cause ("friend_invite_received", "friend_invite_accepted",
// "friend_removed", "party_invite", "party_invite_declined", "player_joined_party",
// "player_left_party"), plus "friend_status_change" to every accepted friend when a player
// connects, goes offline or enters a match. Ids in bodies are public ids and are data only:
// every row touched belongs to the requesting session's account.
const crypto = require('crypto');

// The largest party any match type takes.
const MAX_PARTY_SIZE = 3;
const Type = { Accepted: 0, OutgoingInvite: 1, IncomingInvite: 2 };
const Status = { Offline: 0, Idle: 1, InMatch: 2, Away: 3 };

class Social {
  constructor(lobby) {
    this.lobby = lobby;
    this.db = lobby.accounts.db;
    this.db.exec(`
      CREATE TABLE IF NOT EXISTS friendships (
        inviter TEXT NOT NULL, invitee TEXT NOT NULL, accepted INTEGER NOT NULL DEFAULT 0,
        PRIMARY KEY (inviter, invitee));
    `);
    this.q = {
      pair: this.db.prepare('SELECT * FROM friendships WHERE (inviter = ? AND invitee = ?) OR (inviter = ? AND invitee = ?)'),
      of: this.db.prepare('SELECT * FROM friendships WHERE inviter = ? OR invitee = ? ORDER BY rowid'),
      insert: this.db.prepare('INSERT INTO friendships (inviter, invitee, accepted) VALUES (?, ?, ?)'),
      accept: this.db.prepare('UPDATE friendships SET accepted = 1 WHERE inviter = ? AND invitee = ?'),
      remove: this.db.prepare('DELETE FROM friendships WHERE (inviter = ? AND invitee = ?) OR (inviter = ? AND invitee = ?)'),
      byPublicId: this.db.prepare('SELECT id, public_id, name FROM accounts WHERE public_id = ?'),
    };
    this.invites = new Map(); // invite id -> { from, to } (account ids)
    this.inMatch = new Set(); // account ids
  }

  account(publicId) { return typeof publicId === 'string' ? this.q.byPublicId.get(publicId) : undefined; }

  accountData(accountId) {
    const a = this.lobby.accounts.q.byId.get(accountId);
    return { public_id: a ? a.public_id : null, name: a ? a.name : null };
  }

  statusOf(accountId) {
    if (!this.lobby.socketOf(accountId)) return Status.Offline;
    return this.inMatch.has(accountId) ? Status.InMatch : Status.Idle;
  }

  pair(a, b) { return this.q.pair.get(a, b, b, a); }

  item(self, row) {
    const other = row.inviter === self ? row.invitee : row.inviter;
    const type = row.accepted ? Type.Accepted : (row.inviter === self ? Type.OutgoingInvite : Type.IncomingInvite);
    return { friend: this.accountData(other), type, status: row.accepted ? this.statusOf(other) : Status.Offline };
  }

  acceptedFriends(accountId) {
    return this.q.of.all(accountId, accountId).filter((r) => r.accepted)
      .map((r) => (r.inviter === accountId ? r.invitee : r.inviter));
  }

  // Tells every accepted friend of `accountId` its current status.
  announceStatus(accountId, status = this.statusOf(accountId)) {
    const id = this.accountData(accountId).public_id;
    for (const f of this.acceptedFriends(accountId)) this.lobby.push(f, 'friend_status_change', { status, id });
  }

  connected(accountId) { this.inMatch.delete(accountId); this.announceStatus(accountId, Status.Idle); }
  disconnected(accountId) { this.announceStatus(accountId, Status.Offline); }
  enteredMatch(accountId) { this.inMatch.add(accountId); this.announceStatus(accountId, Status.InMatch); }

  install(authed) {
    authed('load_friend_list', (s, id, body, reply) => {
      const wanted = body && Array.isArray(body.ids) ? new Set(body.ids.filter((x) => typeof x === 'string')) : null;
      const friends = this.q.of.all(id, id).map((r) => this.item(id, r))
        .filter((it) => !wanted || wanted.has(it.friend.public_id));
      reply({ status: 0, friends });
    });
    authed('direct_friend_invite', (s, id, body, reply) => {
      const other = this.account(body && body.id);
      if (!other) { reply({ status: 404, reason: 'no such account' }); return; }
      if (other.id === id) { reply({ status: 403, reason: 'cannot befriend yourself' }); return; }
      const existing = this.pair(id, other.id);
      if (existing && (existing.accepted || existing.inviter === id)) { reply({ status: 601, reason: 'already invited or friends' }); return; }
      if (existing) {
        // The other side had invited this player: the invitation is accepted at once.
        this.q.accept.run(other.id, id);
        this.lobby.push(other.id, 'friend_invite_accepted', { account: this.accountData(id) });
        reply({ status: 0, auto_accept: true, account: this.accountData(other.id) });
        return;
      }
      this.q.insert.run(id, other.id, 0);
      this.lobby.push(other.id, 'friend_invite_received', { account: this.accountData(id) });
      reply({ status: 0, auto_accept: false, account: this.accountData(other.id) });
    });
    authed('accept_direct_friend_invite', (s, id, body, reply) => {
      const inviter = this.account(body && body.id);
      const row = inviter && this.pair(id, inviter.id);
      if (!row || row.accepted || row.inviter !== inviter.id) { reply({ status: 404, reason: 'no such invitation' }); return; }
      this.q.accept.run(inviter.id, id);
      this.lobby.push(inviter.id, 'friend_invite_accepted', { account: this.accountData(id) });
      reply({ status: 0, inviter: this.accountData(inviter.id), friend_status: this.statusOf(inviter.id) });
    });
    authed('remove_friend', (s, id, body, reply) => {
      const other = this.account(body && body.id);
      if (!other || !this.pair(id, other.id)) { reply({ status: 404, reason: 'no such friend' }); return; }
      this.q.remove.run(id, other.id, other.id, id);
      this.lobby.push(other.id, 'friend_removed', { id: this.accountData(id).public_id });
      reply({ status: 0 });
    });

    authed('party_invite', (s, id, body, reply) => {
      const other = this.account(body && body.recipient_id);
      const row = other && this.pair(id, other.id);
      if (!row || !row.accepted) { reply({ status: 404, reason: 'not a friend' }); return; }
      if (!this.lobby.socketOf(other.id)) { reply({ status: 414, reason: 'not connected' }); return; }
      const mine = this.lobby.partyOf(id);
      if ((mine && mine.members.length >= MAX_PARTY_SIZE) || this.lobby.partyOf(other.id)) {
        reply({ status: 403, reason: 'party full or player already in a party' });
        return;
      }
      const inviteId = crypto.randomUUID();
      this.invites.set(inviteId, { from: id, to: other.id });
      this.lobby.push(other.id, 'party_invite', { invite_id: inviteId, inviter_data: this.lobby.partyMember(id) });
      reply({ status: 0 });
    });
    authed('party_invite_accept', (s, id, body, reply) => {
      const inviteId = body && typeof body.invite_id === 'string' ? body.invite_id : '';
      const invite = this.invites.get(inviteId);
      if (!invite || invite.to !== id) { reply({ status: 404, reason: 'no such invitation' }); return; }
      this.invites.delete(inviteId);
      let party = this.lobby.partyOf(invite.from);
      if (party && party.members.length >= MAX_PARTY_SIZE) { reply({ status: 403, reason: 'party is full' }); return; }
      if (this.lobby.partyOf(id)) this.leave(id);
      // Every other pending invitation of this player goes with the accept.
      for (const [k, v] of this.invites) if (v.to === id) this.invites.delete(k);
      if (!party) {
        party = { members: [invite.from], leader: invite.from };
        this.lobby.parties.set(`party-${crypto.randomUUID()}`, party);
        party.members.push(id);
        this.lobby.push(invite.from, 'player_joined_party', { member: this.lobby.partyMember(id), set_as_leader: true });
      } else {
        for (const m of party.members) this.lobby.push(m, 'player_joined_party', { member: this.lobby.partyMember(id), set_as_leader: false });
        party.members.push(id);
      }
      reply({ status: 0, members: party.members.map((m) => this.lobby.partyMember(m)), leader_id: this.lobby.publicId(party.leader) });
    });
    authed('party_invite_decline', (s, id, body, reply) => {
      const inviteId = body && typeof body.invite_id === 'string' ? body.invite_id : '';
      const invite = this.invites.get(inviteId);
      if (!invite || invite.to !== id) { reply({ status: 404, reason: 'no such invitation' }); return; }
      this.invites.delete(inviteId);
      this.lobby.push(invite.from, 'party_invite_declined', { member: this.lobby.partyMember(id) });
      reply({ status: 0 });
    });
    authed('leave_party', (s, id, body, reply) => {
      this.leave(id);
      reply({ status: 0 });
    });
  }

  // Takes the account out of its party; a party left with one member ends, a leader who leaves
  // hands over to the first member left.
  leave(accountId) {
    const party = this.lobby.partyOf(accountId);
    if (!party) return;
    party.members = party.members.filter((m) => m !== accountId);
    let newLeader = null;
    if (party.leader === accountId && party.members.length > 1) {
      party.leader = party.members[0];
      newLeader = this.lobby.publicId(party.leader);
    }
    const memberId = this.lobby.publicId(accountId);
    for (const m of party.members) this.lobby.push(m, 'player_left_party', { member_id: memberId, new_leader_id: newLeader });
    if (party.members.length <= 1) {
      for (const [k, v] of this.lobby.parties) if (v === party) this.lobby.parties.delete(k);
    }
  }
}

module.exports = { Social, MAX_PARTY_SIZE };
