'use strict';
// Relays a dedicated server's "match_results" to each human player's lobby socket as the
// generic message "match_results", in the shape the client's results record reads. Each human's
// rewards are applied to its account record first (`rewards.apply(accountId, matchType, row)`),
// and the message's after-values are the record's. Bots and rows without an account are
// skipped; a player whose socket is down still gets its rewards, but no message (the score
// screen asks the HTTP endpoint then).
const { logger } = require('../log');

const log = logger('Lobby');

const int = (v) => (Number.isFinite(Number(v)) ? Math.trunc(Number(v)) : 0);

// One player's row of the server's results as the client's message; `after` is what applying
// it to the account record gave (without it, the row's own amounts and after-values of 0).
function toClientMessage(matchType, row, after = null) {
  const xpFromKills = int(row.XpFromKills);
  const message = {
    Name: 'match_results',
    channel: null,
    sender_public_id: null,
    match_type: typeof matchType === 'string' ? matchType : null,
    xp: int(row.XpFromParticipation) + xpFromKills,
    xp_from_kills: xpFromKills,
    player_xp_after: 0,
    player_level_after: 0,
    is_levelup: false,
    had_pass: false,
    level_base_xp_after: 0,
    level_max_xp_after: 0,
    tokens_after: 0,
    boxes_after: 0,
    stars: int(row.Stars),
    tokens: int(row.BoxTokens),
    rank: int(row.Rank),
    kills: int(row.Kills),
    ruvo_coins: int(row.Currency),
    ruvo_coins_from_kills: int(row.CurrencyFromKills),
    ruvo_coins_from_rank: int(row.CurrencyFromRank),
    highest_ruvo_coins: 0,
    diamonds_collected: 0,
    diamonds_for_kills: 0,
    diamonds_for_rank: 0,
    highest_diamonds: 0,
    highest_stars: 0,
    big_boxes_after: 0,
    golden_tokens_after: 0,
    match_passes_after: 0,
    seconds_to_next_pass: 0,
  };
  if (after) {
    Object.assign(message, {
      xp: after.xp,
      stars: after.stars,
      ruvo_coins: after.coins,
      player_xp_after: after.xpAfter,
      had_pass: after.hadPass,
      tokens_after: after.tokensAfter,
      boxes_after: after.boxesAfter,
      highest_ruvo_coins: after.highestCoins,
      highest_stars: after.highestStars,
      big_boxes_after: after.bigBoxesAfter,
      golden_tokens_after: after.goldenTokensAfter,
      match_passes_after: after.matchPassesAfter,
      seconds_to_next_pass: after.secondsToNextPass,
    });
  }
  return message;
}

// `results` is the server's {MatchType, PlayerResults: [...]}; returns how many were sent.
// `rewards` (optional) applies a row to its account record and answers the after-values.
function relayMatchResults(lobby, results, rewards = null) {
  if (!results || !Array.isArray(results.PlayerResults)) return 0;
  let sent = 0;
  for (const row of results.PlayerResults) {
    if (!row || row.IsBot || typeof row.AccountId !== 'string' || !row.AccountId) continue;
    let after = null;
    if (rewards) {
      try {
        after = rewards.apply(row.AccountId, results.MatchType, row);
      } catch (e) {
        log.error(`match rewards not applied: ${e.message}`);
        continue;
      }
    }
    if (!lobby.socketOf(row.AccountId)) continue;
    lobby.sendMessage(row.AccountId, toClientMessage(results.MatchType, row, after));
    sent++;
  }
  log.info(`match results relayed to ${sent} player(s)`);
  return sent;
}

module.exports = { relayMatchResults, toClientMessage };
