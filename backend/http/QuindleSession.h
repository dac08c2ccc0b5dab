#pragma once
// The HTTP login session: who is logged in and with which auth key. Everything is missing in a
// new session. The auth key lives only in memory and is never stored or logged.
#include <memory>
#include <optional>
#include <string>

namespace Harlo::Quindle::Core {

class BaseRequest;
class BaseResponse;

struct QuindleSession {
    std::optional<std::string> AccountId;
    std::optional<std::string> PublicId;
    std::optional<std::string> AuthKey;
    std::optional<std::string> Name;
    std::shared_ptr<BaseRequest> LoginRequest;
    std::shared_ptr<BaseResponse> LoginResponse;
};

}  // namespace Harlo::Quindle::Core
