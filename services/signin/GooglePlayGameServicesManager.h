#pragma once
// The platform's game-services sign-in ("native"): one persistent manager that signs the player
// in when the stored sign-in status asks for it (or when forced from the settings), stores the
// outcome as the sign-in status and keeps the signed-in user's id and name for the game login.
// The platform library is the engine's game-services sign-in, built on the backend's HTTP client
// and the device's identifier when the manager starts.
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Promise.h"
#include "engine/platform/GameServicesSignIn.h"

namespace Ruvo::Google {

class GooglePlayGameServicesManager : public Engine::Component {
public:
    static constexpr const char* RESULT_CANCELED = "Canceled";
    static constexpr const char* RESULT_SUCCESS = "Success";

    static GooglePlayGameServicesManager* Instance() { return _instance; }
    static const std::string& UserId() { return _userId; }
    static const std::string& UserName() { return _userName; }

    void Start() override;
    void OnDestroy() override;

    // Runs the sign-in when the stored status is not Local, or when forced; resolves `promise`
    // when it ends (at once when there is nothing to do).
    void OpenSignInDialogIfNeeded(Engine::Promise<void> promise, bool forceShowingDialog);
    void SignoutGooglePlay();

    // The library the manager signs in with; made at start from the backend's HTTP client when
    // none was set (tests set their own).
    void SetLibrary(std::shared_ptr<Engine::Platform::GameServicesSignIn> library) { _library = std::move(library); }
    static void ResetForNewRuntime();

private:
    void HandleResult(const std::string& result, Engine::Promise<void> promise);
    static inline GooglePlayGameServicesManager* _instance = nullptr;
    static inline std::string _userId;
    static inline std::string _userName;
    std::shared_ptr<Engine::Platform::GameServicesSignIn> _library;
};

}  // namespace Ruvo::Google
