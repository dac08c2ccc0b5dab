#pragma once
// Which address schemes a release accepts for the addresses it fetches or connects to:
// Production and Staging only https; Development and Custom also http (the local
// development backend speaks plain http).
#include <string>

#include "shell/bootstrap/ReleaseSettings.h"

class UrlPolicy {
public:
    static bool IsAllowed(const std::string& url, ReleaseType release);
    // The releases that accept plain http (Development and Custom).
    static bool AllowsPlainHttp(ReleaseType release);
    // Where a service's records go: the release's own address for it when it names one, else
    // the backend's receiver at `receiverPath` ("/analytics/batch") below the backend address;
    // "" when there is neither.
    static std::string ServiceAddress(const std::string& releaseAddress, const std::string& backendUrl,
                                      const std::string& receiverPath);
};
