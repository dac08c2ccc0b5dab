'use strict';
// Relays a dedicated server's "match_results" to each human player's lobby socket as the
// generic message "match_results", in the shape the client's results record reads. Bots and
// rows without an account are skipped; a player whose socket is down gets nothing (the score
// screen asks the HTTP endpoint then).
const { logger } = require('../log');

const log = logger('Lobby');

const int = (v) => (Number.isFinite(Number(v)) ? Math.trunc(Number(v)) : 0);

// One player's row of the server's results as the client's message.
function toClientMessage(matchType, row) {
  const xpFromKills = int(row.XpFromKills);
  return {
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
}

// `results` is the server's {MatchType, PlayerResults: [...]}; returns how many were sent.
function relayMatchResults(lobby, results) {
  if (!results || !Array.isArray(results.PlayerResults)) return 0;
  let sent = 0;
  for (const row of results.PlayerResults) {
    if (!row || row.IsBot || typeof row.AccountId !== 'string' || !row.AccountId) continue;
    if (!lobby.socketOf(row.AccountId)) continue;
    lobby.sendMessage(row.AccountId, toClientMessage(results.MatchType, row));
    sent++;
  }
  log.info(`match results relayed to ${sent} player(s)`);
  return sent;
}

module.exports = { relayMatchResults, toClientMessage };
