/*
 * Lets a listener follow match-making from the start of a search, through players joining, leaving
 * and getting ready, to the started and the finished match. A failed search or custom start
 * carries a response status, an aborted search a text, and an aborted match nothing.
 */
#pragma once
// Told through ListenerUtils by the match-making events and replies.
#include <string>

#include "backend/lobby/QuindleResponseStatus.h"

namespace Harlo::Quindle::Lobby {

// Declared by name alone, which is enough for reference parameters; a listener that reads their
// fields must include their definitions.
class PlayerJoinedEvent;
class PlayerLeftEvent;
class PlayerReadyEvent;
class MatchStartedEvent;
class MatchFinishedEvent;
struct MatchPendingData;

class IQuindleMatchHandler {
public:
    virtual ~IQuindleMatchHandler() = default;
    virtual void OnMatchSearchStart(const std::string& gameTypeName) = 0;
    virtual void OnMatchSearchAborted(const std::string& reason) = 0;
    virtual void OnMatchSearchFailed(QuindleResponseStatus status) = 0;
    virtual void OnMatchPlayerJoined(const PlayerJoinedEvent& evt) = 0;
    virtual void OnMatchPlayerLeft(const PlayerLeftEvent& evt) = 0;
    virtual void OnMatchPlayerReady(const PlayerReadyEvent& evt) = 0;
    virtual void OnMatchAborted() = 0;
    virtual void OnQuindleMatchStartRequested(const MatchPendingData& response) = 0;
    virtual void OnQuindleMatchStarted(const MatchStartedEvent& evt) = 0;
    virtual void OnQuindleMatchFinished(const MatchFinishedEvent& evt) = 0;
    virtual void CustomMatchStartFailed(QuindleResponseStatus status) = 0;
};

}  // namespace Harlo::Quindle::Lobby
