/*
 * Keeps two views of the same mail objects: slots ordered by feed position and a map by mail id.
 * UpdatePage creates both, and Clear drops both together with the pop-up queue, so a queued id can
 * be found in the map for as long as it waits. The full-cache flag rises when a short page arrives
 * and no gap is left, and it changes how a page's completeness is judged.
 */
#include "meta/mailbox/MailboxMessageCache.h"

#include <algorithm>
#include <stdexcept>

namespace Ruvo::OutOfMatch::Screens::Mailbox {

namespace {
constexpr const char* NegativePage = "Negative page number is invalid for mailbox page";
}

// Inclusive, and cut to the last slot: with PageSize 6 and 8 slots, page 1 ends at min(11, 7) = 7.
// An empty cache gives -1, so a loop from the start index does not run.
int MailboxMessageCache::GetCacheEndIndex(int page) const {
    return std::min(page * PageSize + PageSize - 1, CacheSize() - 1);
}

FeedMailPtr MailboxMessageCache::GetMessage(const std::string& mailId) const {
    if (_index)
        if (auto it = _index->find(mailId); it != _index->end()) return it->second;
    throw std::out_of_range("Mail is not cached, mail_id = " + mailId);
}

void MailboxMessageCache::UpdatePage(int page, const std::vector<FeedMailPtr>& items) {
    if (!_slots) {
        _slots.emplace();
        _index.emplace();
    }
    auto& slots = *_slots;
    for (size_t i = 0; i < items.size(); ++i) {
        const int k = page * PageSize + static_cast<int>(i);
        const FeedMailPtr& mail = items[i];
        if (k < static_cast<int>(slots.size())) {
            (*_index)[MailId(*mail)] = mail;
            slots[size_t(k)] = mail;
        } else {
            // Fills the gap before a page stored out of order: page 2 arriving first, at PageSize
            // 6, leaves slots 0 to 11 null and puts its first mail in slot 12.
            while (static_cast<int>(slots.size()) < k) {
                IsFullyCached = false;
                slots.push_back(nullptr);
            }
            slots.push_back(mail);
            (*_index)[MailId(*mail)] = mail;
        }
    }
    // A page shorter than PageSize marks the end of the feed, yet earlier pages may still be
    // missing, hence the search for null slots.
    if (static_cast<int>(items.size()) < PageSize)
        IsFullyCached = std::none_of(slots.begin(), slots.end(), [](const FeedMailPtr& m) { return m == nullptr; });
}

bool MailboxMessageCache::IsPageFullyCached(int page) const {
    if (page < 0) throw std::invalid_argument(NegativePage);
    if (IsFullyCached) return page * PageSize < CacheSize();
    if (!_slots || _slots->empty()) return false;
    const int start = GetCacheStartIndex(page);
    const int end = GetCacheEndIndex(page);
    // The end of the feed is not known here, so a page cut short counts as missing: 8 slots give
    // page 1 only slots 6 and 7, two mails instead of six.
    if (end - start + 1 != PageSize) return false;
    for (int k = start; k <= end; ++k)
        if (!(*_slots)[size_t(k)]) return false;
    return true;
}

MailboxMessagePage MailboxMessageCache::TryGetPage(int page) const {
    if (!_slots) throw std::logic_error("Mailbox is not yet cached");
    MailboxMessagePage mails;
    for (int k = GetCacheStartIndex(page); k <= GetCacheEndIndex(page); ++k) mails.push_back((*_slots)[size_t(k)]);
    return mails;
}

// Inserting at the front moves the other mails down by one, across page borders: the last mail of
// page 0, in slot 5, becomes the first of page 1, in slot 6.
void MailboxMessageCache::CacheNewlyArrivedMail(const FeedMailPtr& mail) {
    if (!_slots || !_index || _index->count(MailId(*mail))) return;
    _slots->insert(_slots->begin(), mail);
    _pendingPopupIds.push_back(MailId(*mail));
    (*_index)[MailId(*mail)] = mail;
}

void MailboxMessageCache::RegisterMessageForLobbyPopup(const std::string& mailId) {
    // Called for its exception: an id that is not cached must not enter the queue.
    GetMessage(mailId);
    _pendingPopupIds.push_back(mailId);
}

FeedMailPtr MailboxMessageCache::PopNextMessageToShowInLobby() {
    if (_pendingPopupIds.empty())
        throw std::logic_error(
            "No messages to show in lobby, please check MailboxManager.HasMessagesPendingToPopupInLobby");
    FeedMailPtr mail = GetMessage(_pendingPopupIds.front());
    _pendingPopupIds.erase(_pendingPopupIds.begin());
    return mail;
}

void MailboxMessageCache::PreventPopupOfMessageInLobby(const std::string& mailId) {
    auto it = std::find(_pendingPopupIds.begin(), _pendingPopupIds.end(), mailId);
    if (it != _pendingPopupIds.end()) _pendingPopupIds.erase(it);
}

void MailboxMessageCache::Clear() {
    _pendingPopupIds.clear();
    IsFullyCached = false;
    _slots.reset();
    _index.reset();
}

}  // namespace Ruvo::OutOfMatch::Screens::Mailbox
