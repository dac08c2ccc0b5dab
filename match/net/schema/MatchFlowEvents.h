#pragma once
// The life of a match between the server and its clients: the client's connected
// and ready reports, the welcome, the other players, the per-connection start data,
// the fighting start, the end and the bubble shields; three more are declared only.
#include "match/net/schema/SchemaLimits.h"
#include "match/net/schema/SchemaTable.h"

namespace Ruvo::Match::Net {

// The winner's team id, or −1 when the match ended without a winner (so "none"
// never arrives as team 0).
#define RUVO_MATCH_ENDED_EVENT(X) \
    X(Int, winningTeamId, Int(6, 1, Limits::TeamIdNone, Limits::TeamIdMax))
RUVO_NET_EVENT(MatchEndedEvent, 4, Everyone, true, RUVO_MATCH_ENDED_EVENT)

#define RUVO_MATCH_FIGHTING_STARTED_EVENT(X) \
    X(Float, ServerTime, Float(Raw()))      \
    X(Bool, expectPlayer, Bool())
RUVO_NET_EVENT(MatchFightingStartedEvent, 5, Everyone, true, RUVO_MATCH_FIGHTING_STARTED_EVENT)

#define RUVO_NO_PROPERTIES(X)
RUVO_NET_EVENT(Reset, 7, Everyone, true, RUVO_NO_PROPERTIES)
RUVO_NET_EVENT(PlayerReadyForMatchEvent, 8, OnlyClients, false, RUVO_NO_PROPERTIES)
RUVO_NET_EVENT(PlayerConnectedEvent, 9, OnlyClients, true, RUVO_NO_PROPERTIES)

#define RUVO_PLAYER_CONNECTION_DATA_EVENT(X)                     \
    X(Int, PlayerId, Int(6, 0, 0, Limits::PlayerIdMax))         \
    X(Float, RespawnServerTime, Float(Raw()))                   \
    X(Bool, IsTournament, Bool())
RUVO_NET_EVENT(PlayerConnectionDataEvent, 16, OnlyServer, false, RUVO_PLAYER_CONNECTION_DATA_EVENT)

#define RUVO_CREATE_PLAYER_BUBBLE_EVENT(X)                               \
    X(Int, PlayerId, Int(6, 0, 0, Limits::PlayerIdMax))                 \
    X(Float, GrowDuration, Float(Packed(10, 0.0f, 0.0f, 10.0f)))        \
    X(Vector, Position, Vector(Ground01(), Raw(), Ground01()))
RUVO_NET_EVENT(CreatePlayerBubbleEvent, 17, OnlyServer, false, RUVO_CREATE_PLAYER_BUBBLE_EVENT)

RUVO_NET_EVENT(CreateBubbleForAllPlayersEvent, 18, OnlyServer, false, RUVO_NO_PROPERTIES)

#define RUVO_LOCAL_CLIENT_CONNECTION_RECEIVED_EVENT(X) X(Int, TeamId, Int(8, 0, 0, 255))
RUVO_NET_EVENT(LocalClientConnectionReceivedEvent, 21, OnlyServer, false, RUVO_LOCAL_CLIENT_CONNECTION_RECEIVED_EVENT)

// PlayerId: every match player id (0..50 would not hold ids 51 to 63).
#define RUVO_PLAYER_RUVAN_INFO_EVENT(X)                  \
    X(Int, TeamId, Int(8, 0, 0, 255))                   \
    X(Int, RuvanIndex, PlainInt())                      \
    X(String, PlayerName, String())                     \
    X(String, SkinId, String())                         \
    X(Int, PlayerId, Int(6, 0, 0, Limits::PlayerIdMax))
RUVO_NET_EVENT(PlayerRuvanInfoEvent, 22, OnlyServer, false, RUVO_PLAYER_RUVAN_INFO_EVENT)

// Declared and never sent; GenericInt2 and GenericString are floats as declared.
#define RUVO_DEBUG_SERVER_TO_CLIENT_DATA(X) \
    X(String, MatchType, String())         \
    X(Int, GenericInt1, PlainInt())        \
    X(Float, GenericInt2, Float(Raw()))    \
    X(Float, GenericFloat1, Float(Raw()))  \
    X(Float, GenericFloat2, Float(Raw()))  \
    X(Float, GenericString, Float(Raw()))
RUVO_NET_EVENT(DebugServerToClientData, 32, OnlyServer, false, RUVO_DEBUG_SERVER_TO_CLIENT_DATA)

#define RUVO_GENERIC_INT_EVENT(X)          \
    X(Int, EventId, Int(8, 0, 0, 255))    \
    X(Int, SubId, Int(8, 0, 0, 255))      \
    X(Int, Value, PlainInt())
RUVO_NET_EVENT(GenericIntEvent, 37, OnlyServer, false, RUVO_GENERIC_INT_EVENT)

}  // namespace Ruvo::Match::Net
