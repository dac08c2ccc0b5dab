#pragma once
// Sends a request to a full URL and settles a promise with the typed response.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/Promise.h"
#include "foundation/korvel/net/WWWRequest.h"
#include "foundation/korvel/net/WWWResponse.h"

namespace Korvel::Net {

class IWWWCommunicator {
public:
    using ResponseFactory = std::function<std::shared_ptr<IWWWResponse>()>;

    virtual ~IWWWCommunicator() = default;

    // Sends `request` to `url` (used unchanged); `makeResponse` makes the response object that
    // the answer fills. The promise resolves with it or rejects with an error.
    virtual ::Engine::Promise<std::shared_ptr<IWWWResponse>> CommunicateWith(const std::string& url,
                                                                              std::shared_ptr<IWWWRequest> request,
                                                                              ResponseFactory makeResponse) = 0;

    // The typed form: K is the response type (given), T the request type (deduced).
    template <class K, class T>
    ::Engine::Promise<std::shared_ptr<K>> Communicate(const std::string& url, std::shared_ptr<T> request) {
        static_assert(std::is_base_of_v<IWWWRequest, T>, "T is a request type");
        static_assert(std::is_base_of_v<IWWWResponse, K> && std::is_default_constructible_v<K>,
                      "K is a response type with a constructor without arguments");
        return CommunicateWith(url, std::move(request), [] { return std::make_shared<K>(); })
            .Then([](const std::shared_ptr<IWWWResponse>& response) { return std::static_pointer_cast<K>(response); });
    }
};

}  // namespace Korvel::Net
