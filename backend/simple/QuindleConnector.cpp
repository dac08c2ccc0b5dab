/*
 * Lets one connector claim the static main slot when it starts, then optionally logs in, and frees
 * the slot when that holder is destroyed. The Connect overloads form a chain: no argument takes
 * the configured adapter type, a type is turned into an adapter object, and the header's template
 * starts the login against the stored base URL. Start does not call Initialize, so passing that
 * URL to the facade is a separate step for the caller.
 */
#include "backend/simple/QuindleConnector.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace Harlo::Quindle::Simple {

void QuindleConnector::Start() {
    // A connector with _isMain off skips both branches: it does not take the slot but can still
    // log in below.
    if (!_main && _isMain) {
        _main = this;
        Engine::SceneManager::DontDestroyOnLoad(&GetGameObject());
    } else if (_isMain && _main != this) {
        Engine::Log::Warning("Duplicate Main QuindleConnector. Don't return to the scene that creates the QuindleConnector");
        Engine::Destroy(&GetGameObject());
        // Leaves before the login, so a duplicate does not start a second one.
        return;
    }
    if (_connectOnStart) {
        Connect().OnSettled([](const auto& p) {
            if (p.IsRejected()) Engine::Log::Warning("Quindle: Connector: login failed: " + Engine::ErrorMessage(p.GetError()));
        });
    }
}

void QuindleConnector::OnDestroy() {
    // A duplicate being destroyed fails this test, so the first connector stays main.
    if (_main == this) _main = nullptr;
}

void QuindleConnector::Initialize() { Quindle::Init(_quindleBaseUrl); }

Engine::Promise<std::shared_ptr<Core::LoginResponse>> QuindleConnector::Connect() { return Connect(_primaryLoginAdapter); }

Engine::Promise<std::shared_ptr<Core::LoginResponse>> QuindleConnector::Connect(LoginAdapterType type) {
    std::shared_ptr<ILoginAdapter<Core::LoginResponse>> adapter;
    // GetLoginAdapter throws for a type it has no adapter for, such as Steam; the caller receives
    // that as a rejected promise, just like a failed login.
    try {
        adapter = GetLoginAdapter(type);
    } catch (...) {
        return Engine::Promise<std::shared_ptr<Core::LoginResponse>>::Rejected(std::current_exception());
    }
    return Connect<Core::LoginResponse>(std::move(adapter));
}

const char* QuindleConnector::LoginAdapterTypeName(LoginAdapterType type) {
    switch (type) {
        case LoginAdapterType::DeviceId: return "DeviceId";
        case LoginAdapterType::GeneratedId: return "GeneratedId";
        case LoginAdapterType::UserPasswordWithRegister: return "UserPasswordWithRegister";
        case LoginAdapterType::UserPasswordNoRegister: return "UserPasswordNoRegister";
        case LoginAdapterType::Steam: return "Steam";
    }
    return "?";
}

std::shared_ptr<ILoginAdapter<Core::LoginResponse>> QuindleConnector::GetLoginAdapter(LoginAdapterType type) {
    switch (type) {
        case LoginAdapterType::GeneratedId: return std::make_shared<GeneratedIdLoginAdapter>();
        case LoginAdapterType::DeviceId: return std::make_shared<DeviceIdLoginAdapter>();
        default: break;
    }
    throw std::invalid_argument(std::string("Unknown login adapter: ") + LoginAdapterTypeName(type));
}

void QuindleConnector::DestroySelf() {
    Quindle::Disconnect();
    Engine::Destroy(&GetGameObject());
}

}  // namespace Harlo::Quindle::Simple
