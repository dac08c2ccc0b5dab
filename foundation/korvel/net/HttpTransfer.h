#pragma once
// One transfer of the HTTP client awaited by a routine: the client's callback only fills the
// shared slot, so a routine that is stopped meanwhile leaves nothing dangling.
#include <memory>

#include "engine/http/HttpClient.h"

namespace Korvel::Net::Detail {

struct HttpTransfer {
    bool done = false;
    ::Engine::HttpRequestId id = 0;
    ::Engine::HttpResponse response;
};

inline std::shared_ptr<HttpTransfer> StartTransfer(::Engine::HttpClient& client, ::Engine::HttpRequest request) {
    auto transfer = std::make_shared<HttpTransfer>();
    transfer->id = client.Send(std::move(request), [transfer](const ::Engine::HttpResponse& r) {
        transfer->response = r;
        transfer->done = true;
    });
    return transfer;
}

}  // namespace Korvel::Net::Detail
