/*
 * Parses the login reply into its struct and looks up victory counts in it by match type.
 */
#include "meta/account/AccountLoginReply.h"

namespace Ruvo::Account {

int AccountLoginReply::GetMatchVictories(const std::string& matchTypeId) const {
    if (!resources.match_victories) return 0;
    for (const MatchVictoryCount& entry : *resources.match_victories)
        if (entry.name == matchTypeId) return entry.count;
    return 0;
}

AccountLoginReply AccountLoginReply::FromJson(const nlohmann::json& reply) {
    using Harlo::Quindle::Utils::JsonMode;
    using Harlo::Quindle::Utils::JsonRecord;
    // Checked first, so that a reply such as an array fails with its JSON type named before any
    // field is read.
    if (!reply.is_object())
        throw Harlo::Quindle::Utils::JsonRecordError("The login reply is no object: " + std::string(reply.type_name()));
    return JsonRecord::FromJson<AccountLoginReply>(reply, JsonMode::Http);
}

}  // namespace Ruvo::Account
