#pragma once
// Told through ListenerUtils when a party member's ready state changes and while a
// play-again countdown runs. The score screen's play-again panel implements both; the lobby
// party panel hears the ready messages themselves.
#include <string>

namespace Ruvo::Lobby::Party {

class IPartyReadyListener {
public:
    virtual ~IPartyReadyListener() = default;
    // totalReadyCount: the members stored as ready; totalPartySize: the backend party's size.
    virtual void OnPlayerReady(const std::string& publicId, int totalReadyCount, int totalPartySize) = 0;
    virtual void OnPlayerUnready(const std::string& publicId, int totalReadyCount, int totalPartySize) = 0;
};

class IPartyPlayAgainListener : public IPartyReadyListener {
public:
    virtual void OnPlayAgainSequenceStart() = 0;
    // The whole seconds left, told each time the shown number changes.
    virtual void OnPlayAgainWaitTimeTick(int remainingSeconds) = 0;
    virtual void OnPlayAgainSequenceEnd(bool isEveryoneReady) = 0;
};

}  // namespace Ruvo::Lobby::Party
