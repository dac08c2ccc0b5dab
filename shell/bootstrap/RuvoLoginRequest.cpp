/*
 * Chooses the identifier the player logs in with and reports the same one to the attribution
 * service.
 */
#include "shell/bootstrap/RuvoLoginRequest.h"

#include "contracts/services/PlatformServicesHooks.h"

RuvoLoginRequest RuvoLoginRequest::Make(const RuvoLoginIdentity& identity, const std::string& deviceUniqueIdentifier,
                                        const std::string& versionString) {
    RuvoLoginRequest request;
    request.d_id = identity.nativeSignIn ? identity.gamesServiceUserId : deviceUniqueIdentifier;
    // `u_id` stays empty when it would only repeat `d_id`, as in every non-native login.
    if (deviceUniqueIdentifier != request.d_id) request.u_id = deviceUniqueIdentifier;
    request.v = versionString;
    PlatformServicesHooks::SetAttributionCustomerUserId(request.d_id);
    return request;
}
