'use strict';
// The relay of a server's match results to the human players' lobby sockets.
const test = require('node:test');
const assert = require('node:assert');
const { relayMatchResults } = require('../src/lobby/resultsrelay');

function fakeLobby(connected) {
  const sent = [];
  return { sent, socketOf: (id) => (connected.includes(id) ? {} : null), sendMessage: (id, m) => sent.push({ id, m }) };
}

test('each connected human gets its own row as the client message; bots and absent players none', () => {
  const lobby = fakeLobby(['acc-1', 'acc-2']);
  const count = relayMatchResults(lobby, {
    MatchType: 'battle_royale',
    PlayerResults: [
      { AccountId: 'acc-1', Currency: 30, CurrencyFromRank: 20, CurrencyFromKills: 10, Stars: 3, XpFromParticipation: 5, XpFromKills: 2, BoxTokens: 1, Kills: 2, Rank: 1, IsBot: false },
      { AccountId: 'BOT:Ym90', Currency: 9, IsBot: true },
      { AccountId: 'acc-3', Currency: 4, IsBot: false },
      { AccountId: 'acc-2', Currency: 'x', Rank: 4.7, IsBot: false },
    ],
  });
  assert.strictEqual(count, 2);
  assert.deepStrictEqual(lobby.sent.map((s) => s.id), ['acc-1', 'acc-2']);
  const m = lobby.sent[0].m;
  assert.strictEqual(m.Name, 'match_results');
  assert.strictEqual(m.match_type, 'battle_royale');
  assert.deepStrictEqual([m.ruvo_coins, m.ruvo_coins_from_rank, m.ruvo_coins_from_kills, m.stars, m.xp, m.xp_from_kills, m.tokens, m.kills, m.rank],
    [30, 20, 10, 3, 7, 2, 1, 2, 1]);
  // Every field of the client's message is there, numbers stay numbers.
  assert.strictEqual(Object.keys(m).filter((k) => !['Name', 'channel', 'sender_public_id'].includes(k)).length, 28);
  assert.strictEqual(lobby.sent[1].m.ruvo_coins, 0);
  assert.strictEqual(lobby.sent[1].m.rank, 4);
});

test('a malformed result sends nothing', () => {
  const lobby = fakeLobby(['acc-1']);
  assert.strictEqual(relayMatchResults(lobby, null), 0);
  assert.strictEqual(relayMatchResults(lobby, { PlayerResults: 'no' }), 0);
  assert.strictEqual(lobby.sent.length, 0);
});

test('rewards are applied for every human, connected or not, and the message carries what they gave', () => {
  const lobby = fakeLobby(['acc-1']);
  const applied = [];
  const rewards = {
    apply: (id, type, row) => {
      applied.push([id, type]);
      if (id === 'acc-bad') throw new Error('no such account');
      return { xp: 4, coins: 2, stars: 1, hadPass: true, xpAfter: 90, tokensAfter: 3, boxesAfter: 2, highestCoins: 70,
        highestStars: 20, bigBoxesAfter: 1, goldenTokensAfter: 0, matchPassesAfter: 4, secondsToNextPass: 60 };
    },
  };
  const count = relayMatchResults(lobby, {
    MatchType: 'coin_rush',
    PlayerResults: [{ AccountId: 'acc-bad' }, { AccountId: 'acc-1', Currency: 9 }, { AccountId: 'acc-2' }, { AccountId: 'BOT:x', IsBot: true }],
  }, rewards);
  assert.strictEqual(count, 1);
  assert.deepStrictEqual(applied, [['acc-bad', 'coin_rush'], ['acc-1', 'coin_rush'], ['acc-2', 'coin_rush']]);
  const m = lobby.sent[0].m;
  assert.deepStrictEqual([m.ruvo_coins, m.player_xp_after, m.tokens_after, m.boxes_after, m.had_pass, m.match_passes_after, m.seconds_to_next_pass],
    [2, 90, 3, 2, true, 4, 60]);
});
