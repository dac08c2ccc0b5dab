#pragma once
// What a phone does after it left an online match over a bad connection: the shared reconnect
// pop-up asks, and when the player answers it waits 2 s of game time, takes the generic loading
// screen away and joins the last match again through the connection service. A reconnect that
// fails ends in the restart pop-up, so nobody is left on a covered screen. Main thread only.
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Promise.h"

namespace Ruvo::Match {

class ClientReconnectOffer {
public:
    static constexpr const char* Title = "OOOPS...";
    static constexpr const char* Text = "Bad connection.\nTry to reconnect...";
    static constexpr const char* ButtonText = "Reconnect";
    static constexpr float SecondsBeforeReconnect = 2.0f;
    static constexpr const char* ResetTitle = "Connection failed";

    // Opens the offer; resolves once the client is in the match again, rejects when the
    // reconnect failed (after the restart was requested). While one offer runs, another call
    // returns the running one. An offer lasts only as long as the connection service it would
    // reconnect with: once that is gone (an application reset or quit), the offer is over and
    // the next call opens a new one.
    static Engine::Promise<void> Offer();
    static bool IsOffering() { return _running.IsPending() && _service.Get(); }

private:
    static Engine::Promise<void> Ask();
    static inline Engine::Promise<void> _running = Engine::Promise<void>::Resolved();
    static inline Engine::Handle<Engine::Component> _service;
};

}  // namespace Ruvo::Match
