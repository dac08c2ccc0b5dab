#pragma once
// The player's "feed" mailbox: pages of six read through the cache (MailboxMessageCache), the
// unread count of the lobby's inbox badge, mails pushed by the backend ("mail_mf"), the claim
// of a mail's package and then its stars, the read rule (nothing left to claim), and the mails
// waiting to pop up in the lobby. Its mail listener is registered with the listener registry at
// first use, so the cache and the count are up to date before any screen hears of a new mail.
// Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "backend/listeners/IMailboxListener.h"
#include "engine/core/Promise.h"
#include "meta/mailbox/MailboxMessageCache.h"

namespace Ruvo::OutOfMatch::Screens::Mailbox {

// Raised by the mailbox screen when a mail is opened.
class IMailboxMessageOpenedListener {
public:
    virtual ~IMailboxMessageOpenedListener() = default;
    virtual void OnMailboxMessageOpened(const std::string& mailId, bool hasClaimablePackage) = 0;
};

class MailboxManager {
public:
    static constexpr int PAGE_SIZE = 6;
    static constexpr const char* FEED_MAILBOX_NAME = "feed";
    static constexpr const char* TOURNAMENT_FINISHED_GOT_PRIZE = "tournament_finished_got_prize";
    static constexpr const char* TOURNAMENT_CANCELLED = "tournament_cancelled";
    static constexpr const char* GENERIC_MESSAGE = "generic_message";
    // The flying-resources origins of a claim.
    static constexpr int ORIGIN_LOGIN_MESSAGE = 6;
    static constexpr int ORIGIN_INBOX_MESSAGE = 9;

    class MailListener : public Harlo::Quindle::Lobby::Mailbox::IMailboxListener {
    public:
        void OnMailReceived(const std::string& mailbox, const std::string& mailId, const std::string& metadata) override;
    };

    static int UnreadCount();
    static void SetUnreadCount(int count) { SetUnreadCountHard(count); }
    static void SetUnreadCountHard(int count);
    static void IncrementUnreadCount();
    static void DecrementUnreadCount();

    // Throws at the call for a negative page ("Negative page number is invalid for mailbox page")
    // and for a page past the end of a fully cached feed ("Page <n> of the mailbox cannot exist!").
    static Engine::Promise<MailboxMessagePage> LoadMailboxPage(int page);
    static FeedMailPtr GetCachedMessage(const std::string& mailId);
    // The package claim, then (after it succeeded) the stars claim, as the mail stands now.
    static Engine::Promise<void> TryClaimEverythingFromMessage(const FeedMailPtr& message, int origin);
    static bool IsAllowedToMarkMessageAsRead(const std::string& mailId);
    // Marks the mail read and tells the backend (without waiting); false when not allowed. The
    // caller lowers the unread count on true.
    static bool TrySetFeedMessageRead(const std::string& mailId);
    static void RegisterMessageForLobbyPopup(const std::string& mailId);
    static bool HasMessagesPendingToPopupInLobby();
    static FeedMailPtr PopNextMessageToShowInLobby();
    static void ClearCache();
    static Engine::Promise<std::vector<FeedMailPtr>> GetShowOnLoginFeedMessages();
    // A mail pushed by the backend: cached at the top and counted, or dropped before any page.
    static void ReceiveNewMail(const FeedMailPtr& mail);

    // "mailbox_status" for the feed: on status 0 the unread count becomes the reply's (the
    // start-up's step); any other reply leaves it.
    static Engine::Promise<void> LoadUnreadCount();

    static MailboxMessageCache& Cache();
    static void ResetStaticState();

private:
    struct State;
    static State& Use();
    static std::unique_ptr<State>& Slot();
};

}  // namespace Ruvo::OutOfMatch::Screens::Mailbox
