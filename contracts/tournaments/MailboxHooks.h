#pragma once
// What the account's claims need of the mailbox: the tournament id of a cached mailbox message
// (MailboxManager.GetCachedMessage). Installed by the mailbox; until then no message is cached.
#include <functional>
#include <optional>
#include <string>

class MailboxHooks {
public:
    // The tournament id of the cached message with that mail id; none when it is not cached.
    static inline std::function<std::optional<std::string>(const std::string& mailId)> CachedMessageTournamentId =
        [](const std::string&) { return std::optional<std::string>(); };
};
