#pragma once
// The client's copy of the feed: mails by absolute position (page x PageSize + index), a slot
// being empty until its page arrives, an index by mail id over the same objects, whether the
// whole feed is held, and the ids waiting to pop up in the lobby. Not initialized until the
// first page is stored.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "meta/mailbox/MailboxFeedMessageMetadata.h"

namespace Ruvo::OutOfMatch::Screens::Mailbox {

class MailboxMessageCache {
public:
    explicit MailboxMessageCache(int pageSize) : PageSize(pageSize) {}

    const int PageSize;
    bool IsFullyCached = false;

    bool IsInitialized() const { return _slots.has_value() && _index.has_value(); }
    int CacheSize() const { return _slots ? static_cast<int>(_slots->size()) : 0; }
    int GetCacheStartIndex(int page) const { return page * PageSize; }
    int GetCacheEndIndex(int page) const;

    // Throws "Mail is not cached, mail_id = <id>".
    FeedMailPtr GetMessage(const std::string& mailId) const;
    void UpdatePage(int page, const std::vector<FeedMailPtr>& items);
    // Throws "Negative page number is invalid for mailbox page" for a negative page.
    bool IsPageFullyCached(int page) const;
    // Throws "Mailbox is not yet cached" before the first page.
    MailboxMessagePage TryGetPage(int page) const;
    // A mail pushed by the backend: at the top, queued for the lobby pop-up; nothing when the
    // cache has no slots yet or already holds the id.
    void CacheNewlyArrivedMail(const FeedMailPtr& mail);
    void RegisterMessageForLobbyPopup(const std::string& mailId);
    bool HasMessagesPendingToPopupInLobby() const { return !_pendingPopupIds.empty(); }
    FeedMailPtr PopNextMessageToShowInLobby();
    void PreventPopupOfMessageInLobby(const std::string& mailId);
    void Clear();

private:
    std::vector<std::string> _pendingPopupIds;
    std::optional<std::vector<FeedMailPtr>> _slots;  // null entries: positions not loaded yet
    std::optional<std::map<std::string, FeedMailPtr>> _index;
};

}  // namespace Ruvo::OutOfMatch::Screens::Mailbox
