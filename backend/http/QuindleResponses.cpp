/*
 * Puts login statuses into words for the log line written once a login reply's body has been
 * processed.
 */
#include "backend/http/QuindleResponses.h"

#include "engine/core/Log.h"

namespace Harlo::Quindle::Responses {

std::string QuindleLoginStatusText(QuindleLoginStatus status) {
    switch (status) {
        case QuindleLoginStatus::SUCCESS: return "SUCCESS";
        case QuindleLoginStatus::INVALID_GEO_REGION: return "INVALID_GEO_REGION";
        case QuindleLoginStatus::BAD_REQUEST: return "BAD_REQUEST";
        case QuindleLoginStatus::BACKEND_ERROR: return "BACKEND_ERROR";
    }
    // The enum is backed by int and can hold unnamed values: 1001 matches no case and comes out as
    // "1001".
    return std::to_string(static_cast<int>(status));
}

}  // namespace Harlo::Quindle::Responses

namespace Harlo::Quindle::Core {

void LoginResponse::AfterProcessBody() {
    Engine::Log::Info("Got quindle login response, status " + Responses::QuindleLoginStatusText(status));
}

}  // namespace Harlo::Quindle::Core
