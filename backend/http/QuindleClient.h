#pragma once
// The backend's HTTP client: the base URL, the login session and the one communicator that
// every endpoint call goes through (a persistent object "QuindleWWWCommunicator" with its
// default settings: side by side, 3 retries 0.5 s apart).
#include <memory>
#include <string>

#include "backend/http/BaseRequest.h"
#include "backend/http/QuindleSession.h"
#include "engine/core/Handle.h"
#include "engine/core/Promise.h"
#include "foundation/korvel/net/WWWCommunicator.h"

namespace Harlo::Quindle::Core {

class QuindleClient {
public:
    explicit QuindleClient(std::string baseUrl);
    ~QuindleClient();
    QuindleClient(const QuindleClient&) = delete;
    QuindleClient& operator=(const QuindleClient&) = delete;

    // The first client ever constructed (none before, and none once it is gone).
    static QuindleClient* Main() { return _main; }

    const std::string& BaseUrl() const { return _baseUrl; }
    QuindleSession& Session() { return *_session; }
    const QuindleSession& Session() const { return *_session; }
    // Both the auth key and the account id are present (an empty text counts as present).
    bool IsAuthenticated() const;

    // Sends `request` to BaseUrl + its path; K is the reply type.
    template <class K>
    Engine::Promise<std::shared_ptr<K>> Communicate(std::shared_ptr<BaseRequest> request) {
        Korvel::Net::WWWCommunicator* communicator = _wwwCommunicator.Get();
        if (!communicator) return Engine::Promise<std::shared_ptr<K>>::Rejected("Quindle: Http: no communicator");
        const std::string url = _baseUrl + request->GetUrl();
        return communicator->Communicate<K>(url, std::move(request));
    }

    // Replaces the session by an empty one; the communicator stays.
    void Disconnect();

    Korvel::Net::WWWCommunicator* Communicator() const { return _wwwCommunicator.Get(); }

private:
    static inline QuindleClient* _main = nullptr;
    std::string _baseUrl;
    std::unique_ptr<QuindleSession> _session;
    Engine::Handle<Korvel::Net::WWWCommunicator> _wwwCommunicator;
};

}  // namespace Harlo::Quindle::Core
