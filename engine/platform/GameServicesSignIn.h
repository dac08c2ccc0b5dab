#pragma once
// The platform's game-services sign-in, served here by a device login to the game's backend
// ("POST <base>/dlogin" {device, d_id}) sent on its own, outside the game's backend session:
// "Success" with the reply's account id and name as the signed-in user (the reply's auth key
// is dropped, never kept or logged), or "Canceled" for a refusal, a malformed reply or no
// answer within the HTTP client's time-out. Main thread only.
#include <functional>
#include <memory>
#include <string>

namespace Engine {
class HttpClient;
}

namespace Engine::Platform {

struct GameServicesUser {
    std::string id;
    std::string name;
};

class GameServicesSignIn {
public:
    static constexpr const char* ResultSuccess = "Success";
    static constexpr const char* ResultCanceled = "Canceled";

    // `http` must outlive the sign-in; `baseUrl` is the backend's address (http or https).
    GameServicesSignIn(HttpClient* http, std::string baseUrl, std::string deviceId, std::string device = "android");
    ~GameServicesSignIn();

    // `done` runs once, from a later poll of the HTTP client, with the result's name.
    void Authenticate(std::function<void(const std::string& result)> done);
    bool IsAuthenticated() const { return _authenticated; }
    const GameServicesUser& LocalUser() const { return _user; }
    void SignOut();

private:
    HttpClient* _http;
    std::string _baseUrl;
    std::string _deviceId;
    std::string _device;
    bool _authenticated = false;
    GameServicesUser _user;
    std::shared_ptr<GameServicesSignIn*> _alive;
};

}  // namespace Engine::Platform
