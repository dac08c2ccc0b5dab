#pragma once
// Which address schemes a release accepts for the addresses it fetches or connects to:
// Production and Staging only https; Development and Custom also http (the local
// development backend speaks plain http).
#include <string>

#include "shell/bootstrap/ReleaseSettings.h"

class UrlPolicy {
public:
    static bool IsAllowed(const std::string& url, ReleaseType release);
};
