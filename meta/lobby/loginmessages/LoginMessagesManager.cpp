/*
 * Walks through the mailbox's lobby mails one at a time. TryShowPendingMessages opens the overlay,
 * TryShowNextLoginMessage takes one mail, fills a view and wires its buttons, and those buttons
 * lead back to it until no mail is left and the overlay hides. The button callbacks reach the
 * manager through a handle, because a claim may settle after the manager is gone.
 */
#include "meta/lobby/loginmessages/LoginMessagesManager.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "meta/mailbox/MailboxManager.h"

namespace Ruvo::Lobby {
namespace {

using OutOfMatch::Screens::Mailbox::FeedMailPtr;
using OutOfMatch::Screens::Mailbox::MailboxManager;

// Initialising this constant is what registers the handler; its value carries no information.
[[maybe_unused]] const bool g_resetRegisteredLoginMessagesManager = [] {
    Engine::Runtime::AddResetHandler("LoginMessagesManager", [] { LoginMessagesManager::ResetPendingMessages(); });
    return true;
}();

void SetViewActive(const LoginMessagesManager::MessageView& view, bool active) {
    if (auto* root = view.root.Get()) root->SetActive(active);
}

}  // namespace

void LoginMessagesManager::TryShowPendingMessages() {
    if (!MailboxManager::HasMessagesPendingToPopupInLobby()) return;
    Show();
    TryShowNextLoginMessage();
}

void LoginMessagesManager::ClearButtons() {
    for (auto* handle : {&_regularOkButton, &_regularCloseButton, &_tournamentOkButton, &_tournamentCloseButton})
        if (auto* b = handle->Get()) b->OnClick().RemoveAllListeners();
}

void LoginMessagesManager::TryShowNextLoginMessage() {
    if (!MailboxManager::HasMessagesPendingToPopupInLobby()) {
        _current.reset();
        Hide();
        return;
    }
    // Popping takes the mail out of the pop-up queue. A null result is treated like an empty queue
    // and ends the sequence.
    FeedMailPtr message = MailboxManager::PopNextMessageToShowInLobby();
    if (!message) {
        _current.reset();
        Hide();
        return;
    }
    _current = message;
    // The previous mail may have used the other view, so both go off before one comes on.
    SetViewActive(_regularMessageDisplayItem, false);
    SetViewActive(_tournamentWinMessageDisplayItem, false);
    const bool tournament = message->metadata.message_type == MailboxManager::TOURNAMENT_FINISHED_GOT_PRIZE;
    const MessageView& view = tournament ? _tournamentWinMessageDisplayItem : _regularMessageDisplayItem;
    if (auto* t = view.header.Get()) t->SetText(message->metadata.header);
    if (auto* t = view.body.Get()) t->SetText(message->metadata.body);
    SetViewActive(view, true);

    const std::string id = message->_id.value_or("");
    // The unread count drops only if this call really marked the mail read, so a mail is not
    // counted down twice.
    if (MailboxManager::TrySetFeedMessageRead(id)) MailboxManager::DecrementUnreadCount();

    // TryShowPendingMessages can get here while a mail is still up. Without this, one press would
    // run the listeners of both mails.
    ClearButtons();
    Engine::Handle<LoginMessagesManager> self(this);
    auto closeAction = [self] {
        auto* manager = self.Get();
        if (!manager) return;
        manager->ClearButtons();
        manager->TryShowNextLoginMessage();
    };
    auto* ok = (tournament ? _tournamentOkButton : _regularOkButton).Get();
    auto* close = (tournament ? _tournamentCloseButton : _regularCloseButton).Get();
    if (close) close->OnClick().AddListener(closeAction);
    if (ok)
        ok->OnClick().AddListener([self, message, id, closeAction] {
            // Clearing also disables close, so nothing can advance the overlay until the claim
            // settles.
            if (auto* manager = self.Get()) manager->ClearButtons();  // one claim per message
            MailboxManager::TryClaimEverythingFromMessage(message, MailboxManager::ORIGIN_LOGIN_MESSAGE)
                .OnSettled([id, closeAction](const auto& result) {
                    // A rejected claim is logged and still moves on; otherwise the overlay would
                    // stay up with dead buttons.
                    if (result.IsRejected())
                        Engine::Log::Warning("LoginMessagesManager: claiming " + id + " failed: " +
                                             Engine::ErrorMessage(result.GetError()));
                    MailboxManager::TrySetFeedMessageRead(id);
                    closeAction();
                });
        });
}

}  // namespace Ruvo::Lobby
