#pragma once
// "call" {ep, body}: a backend function by name. A body that is already text goes as it is;
// any other record is written as its JSON text by the HTTP bodies' writer (a missing text as
// ""); no body stays missing (null). So `body` is a JSON string holding the body's JSON.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "backend/lobby/BaseQuindleLobbyResponse.h"
#include "backend/lobby/QuindleLobbyRequest.h"

namespace Harlo::Quindle::Lobby::Core {

template <class T = BaseQuindleLobbyResponse>
class CallRequest : public QuindleLobbyRequestOf<CallRequest<T>, T> {
public:
    std::string ep;
    std::optional<std::string> body;

    template <class B = std::nullptr_t>
    CallRequest(std::string epName, const B& bodyObject = nullptr)
        : QuindleLobbyRequestOf<CallRequest<T>, T>("call"), ep(std::move(epName)), body(BodyText(bodyObject)) {}

    std::string ToString() const override { return "CallRequest(" + ep + ")"; }

    template <class B>
    static std::optional<std::string> BodyText(const B& bodyObject) {
        if constexpr (std::is_same_v<B, std::nullptr_t>) {
            return std::nullopt;
        } else if constexpr (std::is_convertible_v<const B&, std::string_view>) {
            return std::string(std::string_view(bodyObject));
        } else if constexpr (std::is_same_v<B, nlohmann::json>) {
            return bodyObject.dump();
        } else {
            return Utils::JsonRecord::ToText(bodyObject, Utils::JsonMode::Http);
        }
    }

    QUINDLE_FIELDS(CallRequest, ep, body)
};

}  // namespace Harlo::Quindle::Lobby::Core
