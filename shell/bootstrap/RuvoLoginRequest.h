#pragma once
// The game's device-bound login: "/device_id_login" with the platform, the login identity and
// the client version. The identity is the games-service user id when the player signed in
// natively (then the device identifier goes along as `u_id`), otherwise the device identifier
// alone (`u_id` written empty).
#include <string>

#include "backend/http/QuindleRequests.h"

// Who the player is to the login: the stored sign-in method and the games-service user id.
struct RuvoLoginIdentity {
    bool nativeSignIn = false;
    std::string gamesServiceUserId;
};

class RuvoLoginRequest : public Harlo::Quindle::Core::RegisterRequest {
public:
    std::string d_id;
    std::string u_id;
    std::string v;

    // Fills the fields from the identity, the device identifier and the version, and tells the
    // install-attribution service that `d_id` is its customer user id.
    static RuvoLoginRequest Make(const RuvoLoginIdentity& identity, const std::string& deviceUniqueIdentifier,
                                 const std::string& versionString);

    std::string GetUrl() const override { return "/device_id_login"; }
    QUINDLE_REQUEST_FIELDS(RuvoLoginRequest, RegisterRequest, d_id, u_id, v)
};
