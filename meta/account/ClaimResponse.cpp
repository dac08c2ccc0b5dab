/*
 * Turns the JSON maps of a claim reply into typed maps and the reply into a log line. The
 * accessors build a fresh map on each call and drop entries of the wrong kind, so one bad entry
 * does not cost the others.
 */
#include "meta/account/ClaimResponse.h"

#include <limits>

#include "backend/lobby/QuindleResponseStatus.h"

namespace Ruvo::Account {

namespace {

std::map<std::string, int32_t> IntMap(const nlohmann::json& j) {
    std::map<std::string, int32_t> out;
    if (!j.is_object()) return out;
    for (const auto& [key, value] : j.items()) {
        if (!value.is_number_integer()) continue;
        const auto v = value.get<int64_t>();
        // Out-of-range numbers are skipped rather than cut: 3000000000 does not fit into 32 bits,
        // so its key is missing from the result.
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) continue;
        out[key] = static_cast<int32_t>(v);
    }
    return out;
}

// An absent list and an empty one both print as "[]".
std::string List(const std::optional<std::vector<std::string>>& items) {
    std::string out = "[";
    if (items)
        for (size_t i = 0; i < items->size(); ++i) out += (i ? "," : "") + (*items)[i];
    return out + "]";
}

}  // namespace

std::map<std::string, int32_t> ClaimResponse::PowerByRuvan() const { return IntMap(power_by_ruvan); }
std::map<std::string, int32_t> ClaimResponse::PackageGroupCredits() const {
    return IntMap(claimable_package_group_id_credits);
}

std::map<std::string, std::string> ClaimResponse::PrizeCodes() const {
    std::map<std::string, std::string> out;
    if (!prize_codes.is_object()) return out;
    for (const auto& [code, prizeId] : prize_codes.items())
        if (prizeId.is_string()) out[code] = prizeId.get<std::string>();
    return out;
}

std::string ClaimResponse::ToString() const {
    std::string prizes;
    // Two prizes a and b print as "***:a,***:b"; the code itself must stay out of this text.
    for (const auto& [code, prizeId] : PrizeCodes()) prizes += (prizes.empty() ? "" : ",") + std::string("***:") + prizeId;
    return "ClaimResponse(status=" + Harlo::Quindle::Lobby::QuindleResponseStatusText(status) +
           ", gems=" + std::to_string(gems) + ", ruvo_coins=" + std::to_string(ruvo_coins) +
           ", stars=" + std::to_string(stars) + ", ruvans=" + List(ruvans) + ", skins=" + List(skins) +
           ", match_types=" + List(match_types) + ", prize_codes={" + prizes + "})";
}

}  // namespace Ruvo::Account
