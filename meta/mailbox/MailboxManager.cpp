/*
 * Serves the feed mailbox from one lazily built static state that holds the cache, the unread
 * count and the listener for pushed mails. A page request is answered from the cache when the
 * whole page is held there; otherwise it goes to the backend, and the reply is stored before the
 * caller sees it. Callers and the cache share the same mail objects, so a claim or read mark made
 * here is visible through every copy of that pointer. Lookups by mail id throw until a page or a
 * push has cached the mail.
 */
#include "meta/mailbox/MailboxManager.h"

#include <memory>
#include <stdexcept>

#include "backend/lobby/QuindleLobbyClient.h"
#include "backend/utils/ListenerUtils.h"
#include "contracts/account/MailClaims.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace Ruvo::OutOfMatch::Screens::Mailbox {

namespace {

using namespace Harlo::Quindle::Lobby::Mailbox;
using Harlo::Quindle::Utils::JsonMode;
using Harlo::Quindle::Utils::JsonRecord;
using Harlo::Quindle::Utils::ListenerUtils;

// Exists for its initializer, which adds the reset handler during static initialization; the value
// itself is not read.
[[maybe_unused]] const bool g_resetRegisteredMailboxManager = [] {
    Engine::Runtime::AddResetHandler("MailboxManager", [] { MailboxManager::ResetStaticState(); });
    return true;
}();

}  // namespace

// The destructor body runs before the members are destroyed, so the listener leaves the registry
// while it is still a live object.
struct MailboxManager::State {
    MailboxMessageCache cache{PAGE_SIZE};
    int unreadCount = 0;
    MailListener listener;
    State() { ListenerUtils::Register(&listener); }
    ~State() { ListenerUtils::Unregister(&listener); }
};

// Kept apart from Use() so that a reset can drop the state without creating it first. As a
// function-local static it is ready even if first reached during static initialization.
std::unique_ptr<MailboxManager::State>& MailboxManager::Slot() {
    static std::unique_ptr<State> state;
    return state;
}

MailboxManager::State& MailboxManager::Use() {
    auto& state = Slot();
    if (!state) state = std::make_unique<State>();
    return *state;
}

// Also unregisters the listener, so pushed mails are not received again until the next Use(). A
// reference obtained from Cache() dangles after this.
void MailboxManager::ResetStaticState() { Slot().reset(); }

MailboxMessageCache& MailboxManager::Cache() { return Use().cache; }

int MailboxManager::UnreadCount() { return Use().unreadCount; }
void MailboxManager::SetUnreadCountHard(int count) { Use().unreadCount = count; }
void MailboxManager::IncrementUnreadCount() { ++Use().unreadCount; }
void MailboxManager::DecrementUnreadCount() { --Use().unreadCount; }

Engine::Promise<MailboxMessagePage> MailboxManager::LoadMailboxPage(int page) {
    MailboxMessageCache& cache = Cache();
    if (page < 0) throw std::invalid_argument("Negative page number is invalid for mailbox page");
    // Page 0 is exempt, so an empty feed can be asked for again. With 8 mails fully cached, page 1
    // passes (6 < 8) and page 2 throws (12 >= 8).
    if (page != 0 && cache.IsFullyCached && page * PAGE_SIZE >= cache.CacheSize())
        throw std::out_of_range("Page " + std::to_string(page) + " of the mailbox cannot exist!");
    if (cache.IsPageFullyCached(page)) return Engine::Promise<MailboxMessagePage>::Resolved(cache.TryGetPage(page));
    return QuindleMailboxHelper::GetPage<MailboxFeedMessageMetadata>(FEED_MAILBOX_NAME, page, PAGE_SIZE)
        .Then([page](const LobbyMailboxPageResponse<MailboxFeedMessageMetadata>& reply) {
            // Throws before the cache is touched, so a failed reply leaves the stored pages as
            // they were.
            if (!reply.items)
                throw std::runtime_error("Mailbox page " + std::to_string(page) + " failed: " +
                                         Harlo::Quindle::Lobby::QuindleResponseStatusText(reply.status) + " " +
                                         reply.reason.value_or(""));
            MailboxMessagePage mails;
            for (const FeedMail& mail : *reply.items) mails.push_back(std::make_shared<FeedMail>(mail));
            // The cache is looked up again instead of captured, because the state may have been
            // reset while the request was under way.
            Cache().UpdatePage(page, mails);
            return mails;
        });
}

FeedMailPtr MailboxManager::GetCachedMessage(const std::string& mailId) { return Cache().GetMessage(mailId); }

Engine::Promise<void> MailboxManager::TryClaimEverythingFromMessage(const FeedMailPtr& message, int origin) {
    // Both conditions are read once, before the first claim. The steps hold the mail by shared
    // pointer, so it outlives a cache clear while the claims run.
    const bool package = message->metadata.HasPackageToClaim();
    const bool stars = message->metadata.HasStarsToClaim();
    std::vector<std::function<Engine::Promise<void>()>> steps;
    if (package)
        steps.push_back([message, origin] {
            const auto& m = message->metadata;
            return Account::MailClaims::ClaimPrizePackage({m.claimable_package_id, m.tournament_id, m.is_local_tournament,
                                                           MailId(*message)},
                                                          origin)
                .Then([message] { message->metadata.is_claimed = true; });
        });
    // Each flag is set only after its own claim succeeds. If the package goes through and the
    // stars fail, is_claimed stays true and stars_claimed is untouched.
    if (stars)
        steps.push_back([message, origin] {
            const auto& m = message->metadata;
            return Account::MailClaims::ClaimTournamentStars({m.ticket_id, m.is_local_tournament, MailId(*message), m.stars},
                                                             origin)
                .Then([message] { message->metadata.stars_claimed = true; });
        });
    return Engine::Promise<void>::Sequence(std::move(steps));
}

// Throws std::out_of_range for a mail that is not cached, and so does TrySetFeedMessageRead, which
// starts here.
bool MailboxManager::IsAllowedToMarkMessageAsRead(const std::string& mailId) {
    const FeedMailPtr mail = Cache().GetMessage(mailId);
    if (mail->status == MailboxMailStatus::Read) return false;
    return !mail->metadata.HasPackageToClaim() && !mail->metadata.HasStarsToClaim();
}

bool MailboxManager::TrySetFeedMessageRead(const std::string& mailId) {
    if (!IsAllowedToMarkMessageAsRead(mailId)) return false;
    // A mail read before its lobby pop-up came up leaves the queue. This follows the check above,
    // so a mail with something left to claim stays queued.
    Cache().PreventPopupOfMessageInLobby(mailId);
    const FeedMailPtr mail = Cache().GetMessage(mailId);
    mail->status = MailboxMailStatus::Read;
    // Not waited for: a failure leaves the mail read here.
    QuindleMailboxHelper::SetMailStatus(FEED_MAILBOX_NAME, MailId(*mail), true).OnSettled([](const auto&) {});
    return true;
}

void MailboxManager::RegisterMessageForLobbyPopup(const std::string& mailId) { Cache().RegisterMessageForLobbyPopup(mailId); }
bool MailboxManager::HasMessagesPendingToPopupInLobby() { return Cache().HasMessagesPendingToPopupInLobby(); }
FeedMailPtr MailboxManager::PopNextMessageToShowInLobby() { return Cache().PopNextMessageToShowInLobby(); }
void MailboxManager::ClearCache() { Cache().Clear(); }

// Looks at the first page only, so it returns at most six mails; a matching mail further down is
// not found.
Engine::Promise<std::vector<FeedMailPtr>> MailboxManager::GetShowOnLoginFeedMessages() {
    return LoadMailboxPage(0).Then([](const MailboxMessagePage& page) {
        std::vector<FeedMailPtr> shown;
        for (const FeedMailPtr& mail : page)
            if (mail->metadata.show_on_login && mail->status == MailboxMailStatus::Unread) shown.push_back(mail);
        return shown;
    });
}

void MailboxManager::ReceiveNewMail(const FeedMailPtr& mail) {
    MailboxMessageCache& cache = Cache();
    // Before the first page is stored there are no positions to insert into, so neither the list
    // nor the count changes.
    if (!cache.IsInitialized()) return;
    cache.CacheNewlyArrivedMail(mail);
    IncrementUnreadCount();
}

void MailboxManager::MailListener::OnMailReceived(const std::string& /*mailbox*/, const std::string& mailId,
                                                  const std::string& metadata) {
    auto mail = std::make_shared<FeedMail>();
    // A malformed push is logged and dropped here, before it can reach the cache or the count.
    try {
        JsonRecord::FromText(metadata, mail->metadata, JsonMode::Socket);
    } catch (const std::exception& e) {
        Engine::Log::Error("MailboxManager: the metadata of mail " + mailId + " is not a feed mail: " + e.what());
        return;
    }
    // The push brings only the id and the metadata, so the remaining fields are set as for a mail
    // that has arrived this moment.
    mail->_id = mailId;
    mail->receive_time = Engine::Time::WallNow();
    mail->status = MailboxMailStatus::Unread;
    mail->seconds_ago = 0;
    ReceiveNewMail(mail);
}

Engine::Promise<void> MailboxManager::LoadUnreadCount() {
    return QuindleMailboxHelper::GetMailboxStatus(FEED_MAILBOX_NAME).Then([](const LobbyMailboxStatusResponse& reply) {
        if (reply.IsSuccess()) SetUnreadCountHard(reply.unread);
    });
}

}  // namespace Ruvo::OutOfMatch::Screens::Mailbox
