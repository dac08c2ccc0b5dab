#pragma once
// One direct backend call outside the endpoints: POST <connector URL>/api/<endpoint> with the
// body {"auth": <the session's auth key, null before a login>}; no retry, no `id`, no parsing.
#include <string>

#include "engine/core/Promise.h"
#include "engine/http/HttpClient.h"

namespace Ruvo::Utils {

class QuindleWebRequestUtils {
public:
    // The running transfer; the caller waits for it and reads it. It goes through `client`
    // when given, else through the backend communicator's HTTP client.
    static Engine::Promise<Engine::HttpResponse> CallEndpoint(const std::string& endpoint,
                                                             Engine::HttpClient* client = nullptr);
};

}  // namespace Ruvo::Utils
