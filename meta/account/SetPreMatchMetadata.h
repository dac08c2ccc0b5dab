#pragma once
// Keeps the pre-match record the backend takes for the next online match (the character and
// skin the player will play) current in the backend client's match metadata store; the lobby
// answers the backend's "match data req" with it.
#include <optional>
#include <string>

namespace Ruvo::Account {

class SetPreMatchMetadata {
public:
    // The character (the current one when none is given) and its selected skin ("" for its
    // own look) replace the stored record.
    static void UpdateRuvan(const std::optional<std::string>& ruvanId = std::nullopt);
};

}  // namespace Ruvo::Account
