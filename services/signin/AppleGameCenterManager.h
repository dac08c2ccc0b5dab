#pragma once
// The other phone platform's game-center sign-in. On this platform the authentication itself is
// skipped and succeeds ("Incorrect platform"); the decision flow around it (stored status, the
// first-start question, the 60 s limit) runs as it would there. Not part of this program's
// start-up chain.
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Promise.h"

namespace Ruvo::Infrastructure::AppleGameCenter {

class AppleGameCenterManager : public Engine::Component {
public:
    static constexpr float SignInTimeoutSeconds = 60.0f;

    static AppleGameCenterManager* Instance() { return _instance; }
    static bool IsAuthenticated() { return _isAuthenticated; }
    // The game center's local user (none on this platform).
    static std::string UserId() { return {}; }
    static std::string UserName() { return {}; }

    // Creates the scene object "AppleGameCenterManager" carrying the component.
    static void Initialize();
    // Resolves at once for a Local status; otherwise asks (first start) or signs in (Native),
    // rejecting with "Timeout: Apple GameCenter SignIn" after 60 s of game time.
    static Engine::Promise<void> AutoAuthenticateOrRequestSignInIfNeeded();
    // Not supported: throws std::logic_error.
    void SignOut();

    void Start() override;
    void OnDestroy() override;
    static void ResetForNewRuntime();

private:
    static void Decide(bool signIn, Engine::Promise<void> result);
    static Engine::Promise<void> Authenticate();
    static inline AppleGameCenterManager* _instance = nullptr;
    static inline bool _isAuthenticated = false;
};

}  // namespace Ruvo::Infrastructure::AppleGameCenter
