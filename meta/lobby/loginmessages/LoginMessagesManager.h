#pragma once
// The lobby's overlay of login messages: the mails the mailbox holds for the lobby pop-up, one
// after another (a tournament win in its own view), each marked read when shown. OK claims the
// mail's attachments first; close leaves them claimable from the mailbox. The overlay hides
// when no message is left.
#include <deque>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "meta/mailbox/MailboxFeedMessageMetadata.h"

namespace Ruvo::Lobby {

class LoginMessagesManager : public Engine::Component {
public:
    // One message view: its object, header and body texts.
    struct MessageView {
        Engine::Handle<Engine::GameObject> root;
        Engine::Handle<Engine::UI::Text> header;
        Engine::Handle<Engine::UI::Text> body;
    };

    MessageView _regularMessageDisplayItem;
    Engine::Handle<Engine::UI::Button> _regularOkButton, _regularCloseButton;
    MessageView _tournamentWinMessageDisplayItem;
    Engine::Handle<Engine::UI::Button> _tournamentOkButton, _tournamentCloseButton;

    // Shows the overlay with its first message when the mailbox has mails for the lobby pop-up.
    void TryShowPendingMessages();
    void Show() { GetGameObject().SetActive(true); }
    void Hide() { GetGameObject().SetActive(false); }
    // Empties the class's queue of pending messages (every start of the client).
    static void ResetPendingMessages() { _pendingMessages.clear(); }
    static size_t PendingMessageCount() { return _pendingMessages.size(); }
    // The mail shown now (none when hidden).
    const OutOfMatch::Screens::Mailbox::FeedMailPtr& Current() const { return _current; }

private:
    void TryShowNextLoginMessage();
    void ClearButtons();
    static inline std::deque<OutOfMatch::Screens::Mailbox::FeedMailPtr> _pendingMessages;
    OutOfMatch::Screens::Mailbox::FeedMailPtr _current;
};

}  // namespace Ruvo::Lobby
