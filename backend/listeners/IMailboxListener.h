#pragma once
// Told through ListenerUtils when the lobby reports a new mail.
#include <string>

namespace Harlo::Quindle::Lobby::Mailbox {

class IMailboxListener {
public:
    virtual ~IMailboxListener() = default;
    virtual void OnMailReceived(const std::string& mailbox, const std::string& id, const std::string& metadata) = 0;
};

}  // namespace Harlo::Quindle::Lobby::Mailbox
