/*
 * Gives match-making its typed messages in both directions. A request goes out with the fields its
 * class lists, and its reply record is handed to OnResponse, which tells the match listeners.
 * Events arrive under the name set in their constructor and do the same from Handle. The shared
 * state is QuindleMatchMetadataStore: the game fills it beforehand, and
 * MatchMetadataRequestedByQuindleEvent reads it to build a MatchMetadataSetRequest. The event
 * names are part of the protocol, including their spaces, and must match the backend exactly.
 */
#pragma once
// The lobby's match-making vocabulary: records, the queued requests with their reply hooks,
// and the match events, each handled by one dispatch through the listener registry.
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/lobby/BaseQuindleLobbyEvent.h"
#include "backend/lobby/BaseQuindleLobbyResponse.h"
#include "backend/lobby/QuindleLobbyRequest.h"

namespace Harlo::Quindle::Lobby {

// Sent inside MatchStartedEvent: where the match is hosted and what the player needs to join it.
// Text fields are optional, so check host before using it with port.
struct MatchAttributes {
    int32_t layout_seed = 0;
    std::optional<std::string> id;
    std::optional<std::string> host;
    int32_t port = 0;
    // Keep this in mind when logging a whole MatchStartedEvent, since the record is nested in it.
    std::optional<std::string> secret;  // the player's match secret: never logged
    std::optional<std::string> game_type;
    int32_t seed = 0;
    QUINDLE_FIELDS(MatchAttributes, layout_seed, id, host, port, secret, game_type, seed)
};

// What handlers get when a match is about to start, from the pending event or from the reply to
// StartCustomMatchRequest. game_type is none in the second case.
struct MatchPendingData {
    bool is_reconnect = false;
    std::optional<std::string> game_type;
    QUINDLE_FIELDS(MatchPendingData, is_reconnect, game_type)
};

// The constructor is explicit so that a bare player list does not silently turn into this record.
struct MatchCreatedData {
    std::vector<MatchPlayerData> players;
    MatchCreatedData() = default;
    explicit MatchCreatedData(std::vector<MatchPlayerData> p) : players(std::move(p)) {}
    QUINDLE_FIELDS(MatchCreatedData, players)
};

// The game's pre-match metadata record, as its JSON text (none at start).
class QuindleMatchMetadataStore {
public:
    // One value for the whole process. None makes the metadata answer "{}".
    static inline std::optional<std::string> Metadata;
    // Stores text, not the record, so later changes to the record don't show until Set is called
    // again. Each call replaces the previous text.
    template <class R>
    static void Set(const R& record) {
        Metadata = Utils::JsonRecord::ToText(record, Utils::JsonMode::Socket);
    }
};

// Declared for match-making time-outs; nothing in the backend client raises it.
class MatchTimeoutException : public std::exception {};

// ---- replies ----

struct MatchMakeResponse : BaseQuindleLobbyResponse {
    // Optional; OnResponse passes "" to the handlers when it is absent.
    std::optional<std::string> game_type_name;
    QUINDLE_FIELDS_DERIVED(MatchMakeResponse, BaseQuindleLobbyResponse, game_type_name)
};

struct MatchCreatedResponse : BaseQuindleLobbyResponse {
    // May be missing even on success. ToMatchCreatedData then gives an empty list.
    std::optional<std::vector<MatchPlayerData>> players;
    // Fails with "Cannot create MatchCreatedData from unsucessful response" unless status is 0.
    MatchCreatedData ToMatchCreatedData() const;
    QUINDLE_FIELDS_DERIVED(MatchCreatedResponse, BaseQuindleLobbyResponse, players)
};

struct StartCustomMatchResponse : BaseQuindleLobbyResponse {
    std::optional<std::vector<MatchPlayerData>> players;
    QUINDLE_FIELDS_DERIVED(StartCustomMatchResponse, BaseQuindleLobbyResponse, players)
};

// Adds no fields to the base reply; the separate type keeps the ready reply distinct in
// signatures.
struct SetAsReadyResponse : BaseQuindleLobbyResponse {};

// A plain record, as are those down to AbortMatchMakeResponse: they have no event name and no
// Send, so they can't be queued as they stand.
struct ListMatchesRequest {
    int32_t page_id = 0;
    QUINDLE_FIELDS(ListMatchesRequest, page_id)
};

struct MatchInfoRecord {
    std::optional<std::string> id;
    std::optional<std::string> name;
    QUINDLE_FIELDS(MatchInfoRecord, id, name)
};

// page_id has the same name and type as in ListMatchesRequest, so a reply can be matched to the
// page asked for.
struct ListPublicMatchesResponse {
    int32_t page_id = 0;
    std::optional<std::vector<MatchInfoRecord>> matches;
    QUINDLE_FIELDS(ListPublicMatchesResponse, page_id, matches)
};

struct JoinPublicMatchRequest {
    std::string game;
    QUINDLE_FIELDS(JoinPublicMatchRequest, game)
};

// status is a plain int32_t here, not a QuindleResponseStatus, and there is no IsSuccess.
struct SelfReadyResponse {
    MatchPlayerData player;
    int32_t status = 0;
    QUINDLE_FIELDS(SelfReadyResponse, player, status)
};

// status is a boolean here, unlike the numeric status of the lobby replies.
struct AbortMatchMakeResponse {
    bool status = false;
    QUINDLE_FIELDS(AbortMatchMakeResponse, status)
};

// ---- queued requests ----

class MatchMakeRequest : public QuindleLobbyRequestOf<MatchMakeRequest, MatchMakeResponse> {
public:
    std::string match_type = "default";
    // Stays null unless the constructor that takes a record is used.
    nlohmann::json data;  // any record; null when none

    // The other two constructors delegate to this one, so the event name is written only once.
    MatchMakeRequest() : QuindleLobbyRequestOf("matchmake") {}
    explicit MatchMakeRequest(std::string matchType) : MatchMakeRequest() { match_type = std::move(matchType); }
    // Accepts JSON or any record the codec can write, and stores it as a JSON value, so the
    // caller's object is no longer needed afterwards.
    template <class R>
    MatchMakeRequest(std::string matchType, const R& record) : MatchMakeRequest(std::move(matchType)) {
        // Ready-made JSON is copied as it is. Other records are written as text and parsed back,
        // so data nests as an object in the payload instead of as a quoted string.
        if constexpr (std::is_same_v<R, nlohmann::json>)
            data = record;
        else
            data = nlohmann::json::parse(Utils::JsonRecord::ToText(record, Utils::JsonMode::Socket));
    }
    void OnResponse(MatchMakeResponse& response) override;
    QUINDLE_FIELDS(MatchMakeRequest, match_type, data)
};

// Its reply hook throws for a failed reply, so failures are not reported through a match handler
// callback.
class CustomMatchCreateRequest : public QuindleLobbyRequestOf<CustomMatchCreateRequest, MatchCreatedResponse> {
public:
    std::string name;
    std::string pass;
    CustomMatchCreateRequest(std::string n, std::string p)
        : QuindleLobbyRequestOf("create_public_match"), name(std::move(n)), pass(std::move(p)) {}
    void OnResponse(MatchCreatedResponse& response) override;
    QUINDLE_FIELDS(CustomMatchCreateRequest, name, pass)
};

// The reply hook reports success as a pending start and failure through CustomMatchStartFailed,
// which gets the status.
class StartCustomMatchRequest : public QuindleLobbyRequestOf<StartCustomMatchRequest, StartCustomMatchResponse> {
public:
    std::string match_type;
    explicit StartCustomMatchRequest(std::string matchType)
        : QuindleLobbyRequestOf("start_public_match"), match_type(std::move(matchType)) {}
    void OnResponse(StartCustomMatchResponse& response) override;
    QUINDLE_FIELDS(StartCustomMatchRequest, match_type)
};

// Has no payload fields and no reply hook, so the outcome is seen only through the promise.
class SetAsReadyRequest : public QuindleLobbyRequestOf<SetAsReadyRequest, SetAsReadyResponse> {
public:
    SetAsReadyRequest() : QuindleLobbyRequestOf("ready") {}
    QUINDLE_NO_FIELDS(SetAsReadyRequest)
};

// The metadata is encoded when the request is built, so changing the store afterwards does not
// affect a request already queued.
class MatchMetadataSetRequest : public QuindleLobbyRequestOf<MatchMetadataSetRequest, BaseQuindleLobbyResponse> {
public:
    std::string m;  // Base64 of the metadata's JSON text (so encoded twice on the wire)
    // Wrapping in string_view hands the codec plain text. The text already is JSON and must not be
    // encoded as a record again.
    explicit MatchMetadataSetRequest(const std::string& metadataJson)
        : QuindleLobbyRequestOf("matchmeta"), m(Utils::SocketIOUtils::Serialize(std::string_view(metadataJson))) {}
    QUINDLE_FIELDS(MatchMetadataSetRequest, m)
};

// ---- events ----

class MatchSearchStartedEvent : public BaseQuindleLobbyEvent {
public:
    MatchSearchStartedEvent() : BaseQuindleLobbyEvent("match search started") {}
    std::optional<std::string> game_type_name;
    void Handle() override;
    QUINDLE_FIELDS(MatchSearchStartedEvent, game_type_name)
};

// reason is optional and reaches the handlers as "" when absent.
class MatchSearchAbortedEvent : public BaseQuindleLobbyEvent {
public:
    MatchSearchAbortedEvent() : BaseQuindleLobbyEvent("match search aborted") {}
    std::optional<std::string> reason;
    void Handle() override;
    QUINDLE_FIELDS(MatchSearchAbortedEvent, reason)
};

// Carries the same optional player list as MatchCreatedResponse, and both end in the same handler
// callback.
class MatchCreatedLobbyEvent : public BaseQuindleLobbyEvent {
public:
    MatchCreatedLobbyEvent() : BaseQuindleLobbyEvent("match created") {}
    std::optional<std::vector<MatchPlayerData>> players;
    void Handle() override;
    QUINDLE_FIELDS(MatchCreatedLobbyEvent, players)
};

// Its two fields mirror MatchPendingData, and Handle copies them over. A field added to one has to
// be added to the other and to that copy.
class MatchPendingStartLobbyEvent : public BaseQuindleLobbyEvent {
public:
    MatchPendingStartLobbyEvent() : BaseQuindleLobbyEvent("match pending start") {}
    bool is_reconnect = false;
    std::optional<std::string> game_type;
    void Handle() override;
    QUINDLE_FIELDS(MatchPendingStartLobbyEvent, is_reconnect, game_type)
};

// Passed whole to the handlers, so is_reconnect lets them tell a match they return to from a new
// one.
class MatchStartedEvent : public BaseQuindleLobbyEvent {
public:
    MatchStartedEvent() : BaseQuindleLobbyEvent("match started") {}
    bool is_reconnect = false;
    std::optional<std::string> match_key;
    MatchAttributes match_attrs;
    void Handle() override;
    QUINDLE_FIELDS(MatchStartedEvent, is_reconnect, match_key, match_attrs)
};

// is_error starts as false. match_key has the same name as in MatchStartedEvent, and both are
// optional, so check them before comparing.
class MatchFinishedEvent : public BaseQuindleLobbyEvent {
public:
    MatchFinishedEvent() : BaseQuindleLobbyEvent("match finished") {}
    bool is_error = false;
    std::optional<std::string> match_key;
    std::optional<std::string> reason;
    void Handle() override;
    QUINDLE_FIELDS(MatchFinishedEvent, is_error, match_key, reason)
};

// Carries no data, so OnMatchAborted takes no arguments.
class MatchAbortedEvent : public BaseQuindleLobbyEvent {
public:
    MatchAbortedEvent() : BaseQuindleLobbyEvent("match aborted") {}
    void Handle() override;
    QUINDLE_NO_FIELDS(MatchAbortedEvent)
};

// Holds the one field the player events share and lists it for the codec. A subclass that adds a
// field needs its own field list, which has to include player as well.
class BaseMatchPlayerEvent : public BaseQuindleLobbyEvent {
public:
    MatchPlayerData player;
    QUINDLE_FIELDS(BaseMatchPlayerEvent, player)

protected:
    using BaseQuindleLobbyEvent::BaseQuindleLobbyEvent;
};

// Differs from the other two player events only in its event name and the callback that Handle
// picks.
class PlayerJoinedEvent : public BaseMatchPlayerEvent {
public:
    PlayerJoinedEvent() : BaseMatchPlayerEvent("player joined") {}
    void Handle() override;
};

class PlayerLeftEvent : public BaseMatchPlayerEvent {
public:
    PlayerLeftEvent() : BaseMatchPlayerEvent("player left") {}
    void Handle() override;
};

class PlayerReadyEvent : public BaseMatchPlayerEvent {
public:
    PlayerReadyEvent() : BaseMatchPlayerEvent("player ready") {}
    void Handle() override;
};

// Asks for data instead of reporting something: Handle sends a MatchMetadataSetRequest and calls
// no listener.
class MatchMetadataRequestedByQuindleEvent : public BaseQuindleLobbyEvent {
public:
    MatchMetadataRequestedByQuindleEvent() : BaseQuindleLobbyEvent("match data req") {}
    void Handle() override;
    QUINDLE_NO_FIELDS(MatchMetadataRequestedByQuindleEvent)
};

}  // namespace Harlo::Quindle::Lobby
