#pragma once
// Login adapters decide how the player proves who they are: each picks a login endpoint,
// builds the request and returns the promise of the login reply.
#include <memory>

#include "backend/http/BaseQuindleLoginEndpoint.h"
#include "engine/core/Promise.h"

namespace Harlo::Quindle {

// T: the login reply type (Core::LoginResponse or a type derived from it).
template <class T>
class ILoginAdapter {
public:
    virtual ~ILoginAdapter() = default;
    virtual Engine::Promise<std::shared_ptr<T>> Connect(Core::BaseQuindleEndpoints& endpoints) = 0;
};

// "/dlogin" with the device's identifier; stores nothing.
class DeviceIdLoginAdapter : public ILoginAdapter<Core::LoginResponse> {
public:
    Engine::Promise<std::shared_ptr<Core::LoginResponse>> Connect(Core::BaseQuindleEndpoints& endpoints) override;
};

// Lets the backend make an account on first use and keeps its id under "quindle_account_id"
// (never the auth key); later starts log in with that id.
class GeneratedIdLoginAdapter : public ILoginAdapter<Core::LoginResponse> {
public:
    static constexpr const char* AccountIdKey = "quindle_account_id";
    Engine::Promise<std::shared_ptr<Core::LoginResponse>> Connect(Core::BaseQuindleEndpoints& endpoints) override;
};

}  // namespace Harlo::Quindle
