/*
 * Keeps the whole login reply as JSON beside the typed fields and looks up victory counts in it.
 */
#include "shell/bootstrap/RuvoLoginResponse.h"

int RuvoLoginResponse::GetMatchVictories(const std::string& matchTypeId) const {
    const auto resources = _body.find("resources");
    if (resources == _body.end() || !resources->is_object()) return 0;
    const auto victories = resources->find("match_victories");
    if (victories == resources->end() || !victories->is_array()) return 0;
    for (const auto& entry : *victories) {
        if (!entry.is_object()) continue;
        const auto name = entry.find("name");
        if (name == entry.end() || !name->is_string() || name->get<std::string>() != matchTypeId) continue;
        // The first entry with the name decides: a missing or non-integer count gives 0, and later
        // duplicates are not read.
        const auto count = entry.find("count");
        return count != entry.end() && count->is_number_integer() ? count->get<int>() : 0;
    }
    return 0;
}

void RuvoLoginResponse::ProcessBody(const std::string& text) {
    // Parsed into a local first, so malformed text throws before the typed fields or the stored
    // body change.
    nlohmann::json body = nlohmann::json::parse(text);
    LoginResponse::ProcessBody(text);
    _body = std::move(body);
}

RuvoLoginResponse RuvoLoginResponse::FromText(const std::string& text) {
    RuvoLoginResponse response;
    response.ProcessBody(text);
    return response;
}
