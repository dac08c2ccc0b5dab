/*
 * Picks the login call for each adapter, and for generated accounts remembers the id between
 * starts.
 */
#include "backend/http/LoginAdapters.h"

#include "engine/prefs/PlayerPrefs.h"

namespace Harlo::Quindle {

using Core::LoginResponse;

Engine::Promise<std::shared_ptr<LoginResponse>> DeviceIdLoginAdapter::Connect(Core::BaseQuindleEndpoints& endpoints) {
    return endpoints.DeviceLogin.Call();
}

Engine::Promise<std::shared_ptr<LoginResponse>> GeneratedIdLoginAdapter::Connect(Core::BaseQuindleEndpoints& endpoints) {
    if (Engine::PlayerPrefs::HasKey(AccountIdKey))
        return endpoints.LoginOrRegister.Call(Engine::PlayerPrefs::GetString(AccountIdKey));
    // The id is stored before the reply is passed on, so a caller continuing from this promise
    // finds the preference already written.
    return endpoints.LoginOrRegister.Call().Then([](const std::shared_ptr<LoginResponse>& reply) {
        // A reply without an id has nothing to remember: the next start registers again.
        if (reply->id) {
            Engine::PlayerPrefs::SetString(AccountIdKey, *reply->id);
            Engine::PlayerPrefs::Save();
        }
        return reply;
    });
}

}  // namespace Harlo::Quindle
