/*
 * Decides at start-up between a local and a native sign-in and stores the outcome in
 * AccountManager. AutoAuthenticateOrRequestSignInIfNeeded reads the stored status, starts the time
 * limit and passes the choice, stored or asked for, to Decide, which settles the caller's promise.
 * This flow is static and does not need the component, which only maintains the single persistent
 * instance.
 */
#include "services/signin/AppleGameCenterManager.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "foundation/pemrik/PromiseUtils.h"
#include "meta/account/AccountManager.h"
#include "meta/lobby/widgets/Generic2ButtonPopup.h"

namespace Ruvo::Infrastructure::AppleGameCenter {
namespace {
[[maybe_unused]] const bool g_resetRegisteredAppleGameCenterManager = [] {
    Engine::Runtime::AddResetHandler("Game center sign-in", [] { AppleGameCenterManager::ResetForNewRuntime(); });
    return true;
}();
}  // namespace

using Ruvo::Account::AccountManager;
using Ruvo::Account::UserSignInStatus;

// Clears both statics, so the next run claims its own instance and authenticates again.
void AppleGameCenterManager::ResetForNewRuntime() {
    _instance = nullptr;
    _isAuthenticated = false;
}

void AppleGameCenterManager::Initialize() {
    Engine::GameObject::Create("AppleGameCenterManager")->AddComponent<AppleGameCenterManager>();
}

void AppleGameCenterManager::Start() {
    // The instance is claimed in Start, so Instance() stays null between Initialize and that call.
    // A later copy destroys its own object.
    if (_instance && _instance != this) {
        Engine::Destroy(&GetGameObject());
        return;
    }
    _instance = this;
    Engine::SceneManager::DontDestroyOnLoad(&GetGameObject());
}

void AppleGameCenterManager::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void AppleGameCenterManager::SignOut() { throw std::logic_error("AppleGameCenterManager: SignOut is not implemented"); }

Engine::Promise<void> AppleGameCenterManager::Authenticate() {
    Engine::Log::Info("AppleGameCenterManager: Skipping Apple GameCenter authentication (Incorrect platform)");
    // Already resolved, so Decide continues in its success handler and stores the Native status.
    return Engine::Promise<void>::Resolved();
}

void AppleGameCenterManager::Decide(bool signIn, Engine::Promise<void> result) {
    // The time limit may have rejected the promise while the question was open. An answer after 70
    // seconds is then only logged and leaves the stored status as it was.
    if (!result.IsPending()) {
        Engine::Log::Error("Timed out waiting for Apple Game Center flow to complete from IOS");
        return;
    }
    if (!signIn) {
        Engine::Log::Info("AppleGameCenterManager: Logging in with local login");
        AccountManager::SetSignInStatus(UserSignInStatus::Local);
        result.Resolve();
        return;
    }
    // The flag lasts for the run, so a repeated call resolves without authenticating or writing
    // the status again.
    if (_isAuthenticated) {
        Engine::Log::Info("AppleGameCenterManager: Already authenticated from previous startup");
        result.Resolve();
        return;
    }
    Authenticate().Then(
        [result]() mutable {
            _isAuthenticated = true;
            Engine::Log::Info("AppleGameCenterManager: Logging in with Apple Game Center login");
            AccountManager::SetSignInStatus(UserSignInStatus::Native);
            // Checked again because the limit can also expire during authentication.
            if (result.IsPending()) result.Resolve();
        },
        [result](const Engine::Error&) mutable {
            // A failed authentication counts as choosing the local login: the caller's promise
            // resolves and start-up goes on.
            Engine::Log::Info("AppleGameCenterManager: Game center login cancelled");
            AccountManager::SetSignInStatus(UserSignInStatus::Local);
            if (result.IsPending()) result.Resolve();
        });
}

Engine::Promise<void> AppleGameCenterManager::AutoAuthenticateOrRequestSignInIfNeeded() {
    const UserSignInStatus status = AccountManager::GetSignInStatus();
    if (status == UserSignInStatus::Local) return Engine::Promise<void>::Resolved();
    Engine::Promise<void> result;
    // Started before the branches, so the limit covers the stored sign-in as well as the time the
    // player takes to answer.
    Pemrik::Utils::PromiseUtils::TimeoutRejectPromise(result, SignInTimeoutSeconds, "Apple GameCenter SignIn");
    if (status == UserSignInStatus::Native) {
        Decide(true, result);
        return result;
    }
    auto* popup = Ruvo::Lobby::Generic2ButtonPopup::Shared();
    if (!popup) {
        Engine::Log::Error("AppleGameCenterManager: no two-button pop-up to ask with; signing in locally");
        Decide(false, result);
        return result;
    }
    // The pop-up may be gone by the time its promise settles, so it is reached through a handle
    // and not the raw pointer.
    Engine::Handle<Ruvo::Lobby::Generic2ButtonPopup> asked(popup);
    popup->Open("Apple Game Center", "Connect with Apple Game Center?", "Yes", "No", false,
                Ruvo::Lobby::Generic2ButtonPopup::ButtonColor::Green, Ruvo::Lobby::Generic2ButtonPopup::ButtonColor::Red)
        .Then([asked, result]() mutable {
            auto* p = asked.Get();
            // Only the first button, "Yes", signs in; closing in another way, or a pop-up that no
            // longer exists, means local.
            Decide(p && p->LastCloseType == Ruvo::Lobby::Generic2ButtonPopup::CloseType::Button1, result);
        });
    return result;
}

}  // namespace Ruvo::Infrastructure::AppleGameCenter
