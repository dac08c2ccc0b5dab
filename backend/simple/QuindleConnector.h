#pragma once
// The scene component that holds the backend's base URL, initialises the facade with it and
// logs in through a login adapter. The first one with _isMain set becomes Main and survives
// scene loads; a second main one destroys itself with a warning.
#include <memory>
#include <string>

#include "backend/Quindle.h"
#include "engine/core/Object.h"
#include "engine/core/Promise.h"

namespace Harlo::Quindle::Simple {

class QuindleConnector : public Engine::Component {
public:
    enum class LoginAdapterType { DeviceId = 0, GeneratedId = 1, UserPasswordWithRegister = 2, UserPasswordNoRegister = 3, Steam = 4 };

    static QuindleConnector* Main() { return _main; }

    // A development default; the start-up chain always sets the address.
    std::string _quindleBaseUrl = "http://127.0.0.1:8080";
    bool _connectOnStart = true;
    bool _isMain = true;
    LoginAdapterType _primaryLoginAdapter = LoginAdapterType::DeviceId;

    const std::string& QuindleUrl() const { return _quindleBaseUrl; }
    void SetQuindleUrl(std::string url) { _quindleBaseUrl = std::move(url); }

    void Initialize();
    Engine::Promise<std::shared_ptr<Core::LoginResponse>> Connect();
    Engine::Promise<std::shared_ptr<Core::LoginResponse>> Connect(LoginAdapterType type);
    template <class T>
    Engine::Promise<std::shared_ptr<T>> Connect(std::shared_ptr<ILoginAdapter<T>> loginAdapter) {
        // The adapter lives until its login settles.
        auto promise = Quindle::Connect<T>(_quindleBaseUrl, *loginAdapter);
        promise.Observe([loginAdapter](const auto&) {});
        return promise;
    }

    // "Unknown login adapter: <name>" for a type without one.
    static std::shared_ptr<ILoginAdapter<Core::LoginResponse>> GetLoginAdapter(LoginAdapterType type);
    static const char* LoginAdapterTypeName(LoginAdapterType type);

    // Disconnects the facade and destroys this object.
    void DestroySelf();

    void Start() override;
    void OnDestroy() override;

private:
    static inline QuindleConnector* _main = nullptr;
};

}  // namespace Harlo::Quindle::Simple
