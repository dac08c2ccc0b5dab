#pragma once
// The single component that resets the client: drops its whole state and reloads the start
// scene "Startup". Requested by code, or by a long stay in the background once the start-up
// has allowed it. None on the dedicated server.
#include <chrono>
#include <optional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Promise.h"

namespace Ruvo::Helpers {

class AppResetManager : public Engine::Component {
public:
    float _timeInBackgroundOutsideMatchToResetApp = 5.0f;
    float _timeInBackgroundDuringMatchToResetApp = 2.5f;

    static inline std::chrono::system_clock::time_point LastBackgroundLocalTime =
        std::chrono::system_clock::time_point{};
    static AppResetManager* Instance() { return _instance.Get(); }

    // The reset starts in the instance's next frame update; any number of requests before it
    // give one reset.
    static void RequestReset();
    // RequestReset, then the shared message pop-up ("Restart required!" / "Press OK to restart").
    static void NotifyAndReset(const std::optional<std::string>& popupText = std::nullopt,
                               const std::optional<std::string>& popupTitle = std::nullopt);
    static void ResetWithoutNotifying() { RequestReset(); }
    // Set by the client start-up's post-login step; stays set for the process.
    static void AllowFocusLossResets() { _focusLossResetsAllowed = true; }
    static bool FocusLossResetsAllowed() { return _focusLossResetsAllowed; }
    static bool ResetRequested() { return _resetRequested; }
    static std::chrono::system_clock::duration TimeSpanSinceLastBg();
    // The next timed-out return from the background is ignored (the on-screen keyboard).
    void KeyboardActivated() { _ignoreNext = true; }

    void Awake() override;
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationQuit() override;

    // Forgets the class-wide flags (a fresh process, for tests).
    static void ResetProcessState();

private:
    void FocusLost();
    void FocusRegained();
    void RunReset();
    static void TearDown();
    static void TellListeners(bool paused, bool willRestart);

    static inline Engine::Handle<AppResetManager> _instance;
    double _enterBackgroundTime = 0.0;
    bool _wasInMatch = false;
    bool _ignoreNext = false;
    static inline bool _focusLossResetsAllowed = false;
    static inline bool _resetRequested = false;
    // The start-up chain that was running when the pending reset was requested.
    static inline std::optional<Engine::Promise<void>> _chainAtRequest;
};

}  // namespace Ruvo::Helpers
