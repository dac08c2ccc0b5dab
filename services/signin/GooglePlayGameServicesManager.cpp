/*
 * Turns the platform library's sign-in answer into the account's stored sign-in status. Start
 * claims the single instance and builds the library, OpenSignInDialogIfNeeded launches the
 * authentication, and its callback passes the result text to HandleResult, which stores the status
 * and resolves the caller's promise. Cancelled and failed sign-ins resolve it too, so callers
 * learn the outcome from the stored status. The instance pointer, user id and name are static and
 * outlive the component.
 */
#include "services/signin/GooglePlayGameServicesManager.h"

#include "backend/Quindle.h"
#include "backend/http/QuindleClient.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "foundation/korvel/net/WWWCommunicator.h"
#include "meta/account/AccountManager.h"

namespace Ruvo::Google {
namespace {
// Static initialization needs a variable to hang the registration on, hence the bool.
[[maybe_unused]] const bool g_resetRegisteredGooglePlayGameServicesManager = [] {
    Engine::Runtime::AddResetHandler("Game services sign-in", [] { GooglePlayGameServicesManager::ResetForNewRuntime(); });
    return true;
}();
}  // namespace

using Ruvo::Account::AccountManager;
using Ruvo::Account::UserSignInStatus;

// A stale instance pointer would make the next runtime's manager take itself for a duplicate in
// Start and destroy itself.
void GooglePlayGameServicesManager::ResetForNewRuntime() {
    _instance = nullptr;
    _userId.clear();
    _userName.clear();
}

void GooglePlayGameServicesManager::Start() {
    if (_instance && _instance != this) {
        Engine::Destroy(&GetGameObject());
        return;
    }
    _instance = this;
    Engine::SceneManager::DontDestroyOnLoad(&GetGameObject());
    // A library given through SetLibrary before the start is kept.
    if (_library) return;
    auto* client = Harlo::Quindle::Quindle::Client();
    auto* communicator = client ? client->Communicator() : nullptr;
    if (!communicator) {
        Engine::Log::Warning("GooglePlayGames: no backend connection to sign in with");
        return;
    }
    _library = std::make_shared<Engine::Platform::GameServicesSignIn>(communicator->GetHttpClient().get(), client->BaseUrl(),
                                                                     Engine::Application::DeviceUniqueIdentifier());
}

void GooglePlayGameServicesManager::OnDestroy() {
    // A duplicate destroyed by Start must not clear the surviving manager's pointer.
    if (_instance == this) _instance = nullptr;
}

void GooglePlayGameServicesManager::OpenSignInDialogIfNeeded(Engine::Promise<void> promise, bool forceShowingDialog) {
    // A cancelled sign-in stores Local, so the next unforced call ends here without a dialog.
    if (AccountManager::GetSignInStatus() == UserSignInStatus::Local && !forceShowingDialog) {
        promise.Resolve();
        return;
    }
    Engine::Log::Info("Launching GooglePlayGames sign in");
    // Without a library the request counts as cancelled: the status becomes Local and the promise
    // still resolves.
    if (!_library) {
        HandleResult(RESULT_CANCELED, promise);
        return;
    }
    // The answer may arrive after the component is gone; the handle then gives null and the
    // callback only resolves the promise.
    Engine::Handle<GooglePlayGameServicesManager> self(this);
    _library->Authenticate([self, promise](const std::string& result) mutable {
        if (auto* m = self.Get()) m->HandleResult(result, promise);
        else if (promise.IsPending()) promise.Resolve();
    });
}

void GooglePlayGameServicesManager::HandleResult(const std::string& result, Engine::Promise<void> promise) {
    Engine::Log::Info("GooglePlayGames sign in result: " + result);
    if (result == RESULT_SUCCESS && _library) {
        _userId = _library->LocalUser().id;
        _userName = _library->LocalUser().name;
        Engine::Log::Info("User id " + _userId + " logged in successfully");
        AccountManager::SetSignInStatus(UserSignInStatus::Native);
    } else {
        if (result != RESULT_CANCELED) Engine::Log::Error("Unknown sign in result: " + result);
        AccountManager::SetSignInStatus(UserSignInStatus::Local);
    }
    if (promise.IsPending()) promise.Resolve();
}

void GooglePlayGameServicesManager::SignoutGooglePlay() {
    Engine::Log::Info("Signing out of GooglePlayGames");
    // Stored even when there is no library, so later unforced calls do not sign the player back
    // in.
    AccountManager::SetSignInStatus(UserSignInStatus::Local);
    if (_library) _library->SignOut();
}

}  // namespace Ruvo::Google
