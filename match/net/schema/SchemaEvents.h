/*
 * Holds the schema's full roster of event and state types as two X-macros, so code that needs
 * something for every type expands a list instead of repeating it. The caller passes in a macro,
 * which is applied once per row to the class name and the name of that type's property list, with
 * a holder name between them for states. The list name travels unexpanded, since a function-like
 * macro name with no parenthesis after it is left alone; the passed macro can then apply it to a
 * per-property macro. Lists are looked up at expansion, so those of ReplicatedStates.h must be
 * defined by then.
 */
#pragma once
// Every event of the schema, in type id order (2 to 40): E(Class, PropertyList).
#include "match/net/schema/ArenaObjectEvents.h"
#include "match/net/schema/CombatEvents.h"
#include "match/net/schema/MatchFlowEvents.h"
#include "match/net/schema/PickupEvents.h"
#include "match/net/schema/PlayerEffectEvents.h"

// Rows follow one another with no separator, so E supplies its own comma, semicolon or operator:
// an E yielding "+ 1" makes the list add up to 39, one for each id from 2 to 40. The id is not in
// the row but is the class's Type constant, so a new row must be placed by hand where its id
// belongs. RUVO_NO_PROPERTIES and RUVO_PLAYER_EFFECT serve several classes, so a list name is no
// unique key. A line comment between rows would swallow the rest, because backslash-joined lines
// merge before comments are removed.
#define RUVO_NET_ALL_EVENTS(E)                                                              \
    E(PlayerAimedFireRequestEvent, RUVO_PLAYER_AIMED_FIRE_REQUEST_EVENT)                    \
    E(PlayerFiredEvent, RUVO_PLAYER_FIRED_EVENT)                                            \
    E(MatchEndedEvent, RUVO_MATCH_ENDED_EVENT)                                              \
    E(MatchFightingStartedEvent, RUVO_MATCH_FIGHTING_STARTED_EVENT)                         \
    E(DestructibleDestroyedEvent, RUVO_DESTRUCTIBLE_DESTROYED_EVENT)                        \
    E(Reset, RUVO_NO_PROPERTIES)                                                            \
    E(PlayerReadyForMatchEvent, RUVO_NO_PROPERTIES)                                         \
    E(PlayerConnectedEvent, RUVO_NO_PROPERTIES)                                             \
    E(PlayerKilledEvent, RUVO_PLAYER_KILLED_EVENT)                                          \
    E(PlayerTeleportEvent, RUVO_PLAYER_TELEPORT_EVENT)                                      \
    E(TeleportersStatusEvent, RUVO_TELEPORTERS_STATUS_EVENT)                                \
    E(TeamBaseStructureStatusEvent, RUVO_TEAM_BASE_STRUCTURE_STATUS_EVENT)                  \
    E(DestructibleHpUpdate, RUVO_DESTRUCTIBLE_HP_UPDATE)                                    \
    E(AlreadyDestroyedDestructiblesEvent, RUVO_ALREADY_DESTROYED_DESTRUCTIBLES_EVENT)       \
    E(PlayerConnectionDataEvent, RUVO_PLAYER_CONNECTION_DATA_EVENT)                         \
    E(CreatePlayerBubbleEvent, RUVO_CREATE_PLAYER_BUBBLE_EVENT)                             \
    E(CreateBubbleForAllPlayersEvent, RUVO_NO_PROPERTIES)                                   \
    E(PlayerAutoAimFireRequestEvent, RUVO_PLAYER_AUTO_AIM_FIRE_REQUEST_EVENT)               \
    E(AttackBounced, RUVO_ATTACK_BOUNCED)                                                   \
    E(LocalClientConnectionReceivedEvent, RUVO_LOCAL_CLIENT_CONNECTION_RECEIVED_EVENT)      \
    E(PlayerRuvanInfoEvent, RUVO_PLAYER_RUVAN_INFO_EVENT)                                   \
    E(AttackCreated, RUVO_ATTACK_CREATED)                                                   \
    E(AttackEnded, RUVO_ATTACK_ENDED)                                                       \
    E(PickupsCreated, RUVO_PICKUPS_CREATED)                                                 \
    E(PickupLayoutCreated, RUVO_PICKUP_LAYOUT_CREATED)                                      \
    E(PickupsCollected, RUVO_PICKUPS_COLLECTED)                                             \
    E(PickupsAutoCollectAllCurrency, RUVO_PICKUPS_AUTO_COLLECT_ALL_CURRENCY)                \
    E(ArenaCrateCreated, RUVO_ARENA_CRATE_CREATED)                                          \
    E(ArenaCrateHpUpdate, RUVO_ARENA_CRATE_HP_UPDATE)                                       \
    E(ArenaCrateDestroyed, RUVO_ARENA_CRATE_DESTROYED)                                      \
    E(DebugServerToClientData, RUVO_DEBUG_SERVER_TO_CLIENT_DATA)                            \
    E(DoorStatusUpdate, RUVO_DOOR_STATUS_UPDATE)                                            \
    E(NonePlayerEntityCreated, RUVO_NONE_PLAYER_ENTITY_CREATED)                             \
    E(NonePlayerEntityDestroyed, RUVO_NONE_PLAYER_ENTITY_DESTROYED)                         \
    E(NonePlayerEntityHpUpdate, RUVO_NONE_PLAYER_ENTITY_HP_UPDATE)                          \
    E(GenericIntEvent, RUVO_GENERIC_INT_EVENT)                                              \
    E(ArenaCrateVisibilityUpdate, RUVO_ARENA_CRATE_VISIBILITY_UPDATE)                       \
    E(PlayerEffectStarted, RUVO_PLAYER_EFFECT)                                              \
    E(PlayerEffectEnded, RUVO_PLAYER_EFFECT)

// The four states: S(Class, Holder, PropertyList).
#define RUVO_NET_ALL_STATES(S)                                         \
    S(IPlayer, Player, RUVO_PLAYER_STATE)                              \
    S(IMatchTeamData, MatchTeamData, RUVO_MATCH_TEAM_DATA_STATE)       \
    S(ITerritoryController, TerritoryController, RUVO_TERRITORY_CONTROLLER_STATE) \
    S(IStorm, Storm, RUVO_STORM_STATE)
