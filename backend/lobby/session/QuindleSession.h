#pragma once
// The player's own lobby session attributes (not the HTTP session record of the same short
// name): set locally, sent in one "session_set" at most once a second while the lobby is
// connected, and sent in full with every lobby authentication. Main thread only.
#include <optional>
#include <string>

#include "backend/lobby/BaseQuindleLobbyEvent.h"
#include "backend/lobby/BaseQuindleLobbyResponse.h"
#include "backend/lobby/QuindleLobbyRequest.h"
#include "backend/lobby/session/SessionDataContainer.h"
#include "engine/core/Promise.h"
#include "engine/core/Routine.h"

namespace Harlo::Quindle::Lobby::Session {

class SetSessionAttributesRequest
    : public QuindleLobbyRequestOf<SetSessionAttributesRequest, BaseQuindleLobbyResponse> {
public:
    std::vector<SessionAttr> items;
    SetSessionAttributesRequest() : QuindleLobbyRequestOf("session_set") {}
    SetSessionAttributesRequest& Set(const std::string& attrName, const std::string& value) {
        items.push_back({attrName, value});
        return *this;
    }
    void OnResponse(BaseQuindleLobbyResponse& response) override;
    QUINDLE_FIELDS(SetSessionAttributesRequest, items)
};

class SessionDataUpdatedEvent : public BaseQuindleLobbyEvent {
public:
    SessionDataUpdatedEvent() : BaseQuindleLobbyEvent("session_data_update") {}
    std::optional<std::vector<SessionAttr>> data;
    std::optional<std::string> public_id;  // empty or absent: the receiving player
    void Handle() override;
    QUINDLE_FIELDS(SessionDataUpdatedEvent, data, public_id)
};

class QuindleSession {
public:
    static constexpr float SYNC_DELAY = 1.0f;

    static std::optional<std::string> Get(const std::string& attributeName) { return S().container.Get(attributeName); }
    static void Set(const std::string& attributeName, const std::string& value);
    static std::vector<SessionAttr> GetAll() { return S().container.GetAllAsList(); }
    static Engine::Promise<void> SyncEverything() { return Sync(true); }
    static Engine::Promise<void> ForceSyncNow();
    static Engine::Promise<void> WaitForSyncToComplete();
    static void Clear() { S().container.ClearAll(); }
    static bool IsSyncInProgress() { return S().isSyncInProgress; }
    // Forgets the schedule and the in-progress flag (tests: a new runtime).
    static void ResetForNewRuntime();

private:
    struct State {
        SessionDataContainer container;
        double nextSyncTime = 0;
        bool isSyncInProgress = false;
    };
    static State& S();
    static Engine::Promise<void> Sync(bool syncEverything);
    static Engine::Routine DelayedSync();
};

}  // namespace Harlo::Quindle::Lobby::Session
