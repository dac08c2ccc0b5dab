'use strict';
// Builds the match configuration a dedicated server gets with "initialize_game": the match
// type, the human players in slot order (each with a fresh random match secret), the slot
// count (the slots after the humans are played by bots), the seeds and the tournament flag.
// The per-match-type tuning ("models") is left out unless the request gives it, so the server
// uses its built-in tables.
const crypto = require('crypto');

// The match types the server knows, with the slots and teams the dev backend gives a match of
// that type when the request does not say (the arenas decide the real capacity). Team types
// take their humans round-robin over their teams unless a player names a team.
const MATCH_TYPES = {
  battle_royale: { slots: 10, teams: 0 },
  grab_time: { slots: 6, teams: 2 },
  practice: { slots: 6, teams: 2 },
  rooftop_madness: { slots: 10, teams: 0 },
  base_busters: { slots: 6, teams: 2 },
  teleport_royale: { slots: 10, teams: 0 },
  coin_rush: { slots: 10, teams: 0 },
  territory_control: { slots: 8, teams: 4 },
  generated_royale: { slots: 10, teams: 0 },
  quick_and_dirty: { slots: 6, teams: 2 },
  training: { slots: 1, teams: 0 },
  dungeon_royale: { slots: 10, teams: 0 },
};

// Player ids are 6-bit values on the wire and 0 is nobody.
const MAX_SLOTS = 63;
const DEFAULT_RUVAN = 'blaze';

class MatchRequestError extends Error {
  constructor(message) { super(message); this.status = 400; }
}

// A match secret: 144 random bits, URL-safe Base64 (24 characters).
function newSecret() { return crypto.randomBytes(18).toString('base64url'); }

function int32(name, value, fallback) {
  if (value === undefined || value === null) return fallback;
  if (!Number.isInteger(value) || value < -2147483648 || value > 2147483647) throw new MatchRequestError(`${name} must be a 32-bit integer`);
  return value;
}

function text(name, value, fallback) {
  if (value === undefined || value === null) return fallback;
  if (typeof value !== 'string') throw new MatchRequestError(`${name} must be a string`);
  return value;
}

function randomInt32() { return crypto.randomBytes(4).readInt32LE(0) & 0x7fffffff; }

// request: {match_type, players: [{id, name?, ruvan?, skin_id?, team_id?, stars?, ruvan_levels?,
// ruvan_match_count?, match_victories?, daily_match_passes_used?, tournament_id?}], max_players?,
// seed?, layout_seed?, is_tournament?, models?}. Returns {config, secrets: [{id, secret}]}; throws a
// MatchRequestError (status 400) for a request no server could play.
function buildMatchConfig(request) {
  const r = request || {};
  const type = MATCH_TYPES[r.match_type];
  if (!type) throw new MatchRequestError(`unknown match type '${r.match_type}'`);
  const players = r.players === undefined ? [] : r.players;
  if (!Array.isArray(players)) throw new MatchRequestError('players must be an array');
  const maxPlayers = int32('max_players', r.max_players, Math.max(type.slots, players.length));
  if (maxPlayers < 1 || maxPlayers > MAX_SLOTS) throw new MatchRequestError(`max_players must be 1 to ${MAX_SLOTS}`);
  if (players.length > maxPlayers) throw new MatchRequestError(`${players.length} players do not fit ${maxPlayers} slots`);
  const ids = new Set();
  const assignments = players.map((p, i) => {
    if (!p || typeof p !== 'object') throw new MatchRequestError(`player ${i + 1} must be an object`);
    const id = text(`player ${i + 1} id`, p.id, '');
    if (!id) throw new MatchRequestError(`player ${i + 1} needs an id`);
    if (ids.has(id)) throw new MatchRequestError(`player ${id} is in the match twice`);
    ids.add(id);
    const teamId = int32(`player ${id} team_id`, p.team_id, type.teams ? i % type.teams : 0);
    if (type.teams && (teamId < 0 || teamId >= type.teams)) throw new MatchRequestError(`team_id of player ${id} must be 0 to ${type.teams - 1}`);
    const levels = p.ruvan_levels === undefined ? [] : p.ruvan_levels;
    if (!Array.isArray(levels)) throw new MatchRequestError(`ruvan_levels of player ${id} must be an array`);
    return {
      id,
      secret: newSecret(),
      name: text(`player ${id} name`, p.name, id),
      ruvan_levels: levels.map((l) => ({ name: text('ruvan_levels name', l && l.name, ''), level: int32('ruvan_levels level', l && l.level, 1) })),
      team_id: teamId,
      stars: int32(`player ${id} stars`, p.stars, 0),
      ruvan_match_count: int32(`player ${id} ruvan_match_count`, p.ruvan_match_count, 0),
      match_victories: int32(`player ${id} match_victories`, p.match_victories, 0),
      daily_match_passes_used: int32(`player ${id} daily_match_passes_used`, p.daily_match_passes_used, 0),
      metadata: {
        ruvan: text(`player ${id} ruvan`, p.ruvan, DEFAULT_RUVAN),
        skin_id: text(`player ${id} skin_id`, p.skin_id, ''),
        tournament_id: text(`player ${id} tournament_id`, p.tournament_id, ''),
      },
    };
  });
  if (r.is_tournament !== undefined && typeof r.is_tournament !== 'boolean') throw new MatchRequestError('is_tournament must be true or false');
  if (r.models !== undefined && (r.models === null || typeof r.models !== 'object' || Array.isArray(r.models))) throw new MatchRequestError('models must be an object');
  const config = {
    seed: int32('seed', r.seed, randomInt32()),
    match_type: r.match_type,
    players: assignments,
    player_count: assignments.length,
    max_players: maxPlayers,
    match_attributes: { layout_seed: int32('layout_seed', r.layout_seed, randomInt32()) },
    match_metadata: { is_tournament: !!r.is_tournament },
  };
  // Per-match-type tuning tables the server takes instead of its built-in ones (tests).
  if (r.models !== undefined) config.models = r.models;
  return { config, secrets: assignments.map((p) => ({ id: p.id, secret: p.secret })) };
}

// The configuration with every "secret" removed, for logs and listings.
function withoutSecrets(config) {
  return { ...config, players: config.players.map(({ secret, ...rest }) => rest) };
}

// The login reply's `game_types`: every match type with its team size and team count, taken from
// the table above (a type without teams has one-player teams, one per slot), so a client's
// participant count of a match type is the slot count a match of that type gets.
function gameTypes() {
  return Object.entries(MATCH_TYPES).map(([id, t]) => (t.teams
    ? { id, max_team_size: Math.floor(t.slots / t.teams), max_teams: t.teams }
    : { id, max_team_size: 1, max_teams: t.slots }));
}

module.exports = { buildMatchConfig, withoutSecrets, gameTypes, MatchRequestError, MATCH_TYPES, MAX_SLOTS };
