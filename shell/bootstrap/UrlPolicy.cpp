/*
 * Decides from the scheme prefix and the release whether an address may be used, and picks a
 * service's address from the release's own one or the backend's.
 */
#include "shell/bootstrap/UrlPolicy.h"

#include <algorithm>
#include <cctype>

namespace {
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        // The casts matter because tolower is undefined for negative char values.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}
}  // namespace

bool UrlPolicy::IsAllowed(const std::string& url, ReleaseType release) {
    // A host must follow the scheme.
    if (StartsWithNoCase(url, "https://")) return url.size() > 8;
    if (StartsWithNoCase(url, "http://"))
        return url.size() > 7 && AllowsPlainHttp(release);
    return false;
}

bool UrlPolicy::AllowsPlainHttp(ReleaseType release) {
    return release == ReleaseType::Development || release == ReleaseType::Custom;
}

std::string UrlPolicy::ServiceAddress(const std::string& releaseAddress, const std::string& backendUrl,
                                      const std::string& receiverPath) {
    if (!releaseAddress.empty()) return releaseAddress;
    std::string base = backendUrl;
    while (!base.empty() && base.back() == '/') base.pop_back();
    // Trailing slashes are gone by now, so the path's own slash is the single one: "host//" with
    // "/analytics/batch" gives "host/analytics/batch".
    return base.empty() ? std::string() : base + receiverPath;
}
