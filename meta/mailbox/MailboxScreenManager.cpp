/*
 * Runs the mailbox screen: it loads pages through MailboxManager, turns them into rows, and opens
 * a clicked row in the detail panel, whose button starts the claims. Two counters steer paging:
 * the last page asked for by scrolling and the last page shown, and scrolling may ask for the next
 * page only while they are equal. Replies can arrive after the screen is gone, so the callbacks
 * hold handles and check them before touching it. Mails are marked read on opening or after a
 * successful claim, and the unread count is lowered at that same point.
 */
#include "meta/mailbox/MailboxScreenManager.h"

#include <algorithm>

#include "backend/utils/ListenerUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "meta/account/AccountManager.h"
#include "meta/mailbox/MailboxManager.h"
#include "meta/utils/MenuNavigationUtils.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "shell/ui/flying/FlyingResourcesManager.h"

namespace Ruvo::OutOfMatch::Screens::Mailbox {

namespace {

using Harlo::Quindle::Utils::ListenerUtils;
using Helpers::RuvoScenesManager;

}  // namespace

void MailboxScreenManager::Awake() { _instance = Engine::Handle<MailboxScreenManager>(this); }

void MailboxScreenManager::OnDestroy() {
    RemoveListeners();
    // Another screen's Awake may already have replaced the instance, so it is cleared only if it
    // still points here.
    if (_instance.Get() == this) _instance = {};
}

void MailboxScreenManager::OnSceneActivated() {
    // Drops the subscriptions of an earlier activation; otherwise two activations without a
    // deactivation between them would run each click handler twice.
    RemoveListeners();
    Engine::Handle<MailboxScreenManager> self(this);
    for (const auto& handle : {backButton, menuButton})
        if (auto* b = handle.Get())
            _buttonListeners.emplace_back(b, b->OnClick().AddListener([] { RuvoScenesManager::ActivateScene("Menu").Done(); }));
    if (auto* scroll = messageListScrollRect.Get()) {
        _scrollListener = scroll->OnValueChanged().AddListener([self](glm::vec2 position) {
            if (auto* screen = self.Get()) screen->OnScrollPositionChanged(position);
        });
        _scrollSubscribed = true;
    }
    if (auto* detail = selectedMessage.Get()) detail->Hide();
    if (auto* empty = emptyGraphicsContainer.Get()) empty->SetActive(true);
    if (auto* accounts = Account::AccountManager::Current()) {
        const auto account = accounts->Account();
        if (auto* coins = ruvoCoinsNumericProgress.Get()) coins->SetProgressInstantly(account.RuvoCoins);
        if (auto* gems = gemsNumericProgress.Get()) gems->SetProgressInstantly(account.Gems);
    }
    // The rows kept from the last visit stay; scrolling asks again from page 1 on, so that it
    // never stops at a page asked for before.
    _currentBottomMailboxPage = 0;
    LoadPage(0);
}

void MailboxScreenManager::OnSceneDeactivatedOrUnloaded() { RemoveListeners(); }

// May be called repeatedly: the list is emptied and the flag lowered, so a second call finds
// nothing to remove.
void MailboxScreenManager::RemoveListeners() {
    for (auto& [button, id] : _buttonListeners) button->OnClick().RemoveListener(id);
    _buttonListeners.clear();
    if (_scrollSubscribed)
        if (auto* scroll = messageListScrollRect.Get()) scroll->OnValueChanged().RemoveListener(_scrollListener);
    _scrollSubscribed = false;
}

void MailboxScreenManager::Update() {
    auto* group = refreshGraphicsCanvasGroup.Get();
    if (!group) return;
    // The swipe value is negative below the top of the list and exceeds 1 on a long pull, so it is
    // clamped before it serves as an alpha.
    const float target = _isRefreshing ? 1.0f : std::clamp(_swipeDownPercent, 0.0f, 1.0f);
    // The alpha covers this share of the remaining distance each frame: from 0.2 towards 1 with a
    // share of 0.25 it becomes 0.4. The upper clamp keeps a long frame from overshooting the
    // target.
    const float t = std::clamp(Engine::Time::DeltaTime() * REFRESH_GRAPHICS_LERP_SPEED, 0.0f, 1.0f);
    group->SetAlpha(group->Alpha() + (target - group->Alpha()) * t);
}

void MailboxScreenManager::LoadPage(int page) {
    // Holds scrolling back until the reply: asking for page 2 sets this to 1 while the scrolled-to
    // page is 2, and OnScrollPositionChanged needs them equal. It is set before the request, so
    // the value written by the reply is the one that stands.
    _loadedBottomMailboxPage = page - 1;
    ++_pageRequests;
    Engine::Handle<MailboxScreenManager> self(this);
    try {
        MailboxManager::LoadMailboxPage(page).Done(
            [self, page](const MailboxMessagePage& mails) {
                auto* screen = self.Get();
                if (!screen) return;
                screen->DisplayPage(page, mails);
                screen->_loadedBottomMailboxPage = page;
            },
            [page](const Engine::Error& error) {
                Engine::Log::Warning("MailboxScreenManager: page " + std::to_string(page) +
                                     " not loaded: " + Engine::ErrorMessage(error));
            });
    } catch (const std::exception& e) {
        // A page past the end of a fully cached feed: nothing more to show, and no further page
        // is asked for by scrolling.
        Engine::Log::Info(std::string("MailboxScreenManager: ") + e.what());
    }
}

// Restarts the list from page 0, replacing the rows only once that page has come. The page goes
// through MailboxManager, so it is taken from the cache when fully held there. While _isRefreshing
// is set, further pulling does not start a second refresh.
void MailboxScreenManager::Refresh() {
    _isRefreshing = true;
    // Saved before the reset below, so that a failure can put the paging back to match the rows
    // still on screen.
    const int previousCurrent = _currentBottomMailboxPage;
    const int previousLoaded = _loadedBottomMailboxPage;
    // The list starts again at page 0, and so does scrolling.
    _currentBottomMailboxPage = 0;
    _loadedBottomMailboxPage = -1;
    ++_pageRequests;
    Engine::Handle<MailboxScreenManager> self(this);
    // Shared by the two ways of failing, an exception at the call and an error in the reply, so
    // both restore the paging and end the refresh.
    auto failed = [self, previousCurrent, previousLoaded](const std::string& why) {
        Engine::Log::Warning("MailboxScreenManager: refresh failed: " + why);
        auto* screen = self.Get();
        if (!screen) return;
        // The rows stay as they were, and so does the paging over them.
        screen->_currentBottomMailboxPage = previousCurrent;
        screen->_loadedBottomMailboxPage = previousLoaded;
        screen->_isRefreshing = false;
    };
    try {
        MailboxManager::LoadMailboxPage(0).Done(
            [self](const MailboxMessagePage& mails) {
                auto* screen = self.Get();
                if (!screen) return;
                // Must come before DisplayPage, which fills existing rows again; rows of later
                // pages would otherwise remain under the new page 0.
                screen->ClearRows();
                screen->DisplayPage(0, mails);
                screen->_loadedBottomMailboxPage = 0;
                screen->_isRefreshing = false;
            },
            [failed](const Engine::Error& error) { failed(Engine::ErrorMessage(error)); });
    } catch (const std::exception& e) {
        failed(e.what());
    }
}

// The selected row is destroyed with the others, so its handle is reset as well. The detail panel
// is not touched and keeps the mail it shows.
void MailboxScreenManager::ClearRows() {
    if (auto* parent = displayItemContainer.Get()) TransformExtensions::DestroyChildren(parent->GetTransform());
    _rows.clear();
    _currentDisplayedMessageItem = {};
}

// Rows sit at the mail's absolute position, page times page size plus index: the third mail of
// page 1 is row 6 + 2 = 8. A row already at that position is filled again, which is how rows kept
// from an earlier visit are updated without duplicates.
void MailboxScreenManager::DisplayPage(int page, const MailboxMessagePage& mails) {
    Engine::Handle<MailboxScreenManager> self(this);
    for (size_t i = 0; i < mails.size(); ++i) {
        const size_t index = static_cast<size_t>(page) * MailboxManager::PAGE_SIZE + i;
        // A position can be unused, or its row may have been destroyed; both give null, and a new
        // row is made.
        MailboxMessageDisplayItem* row = index < _rows.size() ? _rows[index].Get() : nullptr;
        if (!row) {
            Engine::GameObject* object = Engine::SceneManager::Instantiate(displayItemTemplate, displayItemContainer.Get());
            row = object ? object->GetComponent<MailboxMessageDisplayItem>() : nullptr;
            // Without the component no later row could be made either, so the rest of the page is
            // given up.
            if (!row) {
                Engine::Log::Error("MailboxScreenManager: the row template '" + displayItemTemplate +
                                   "' has no MailboxMessageDisplayItem");
                return;
            }
            // A page shown before the one above it (never by scrolling) still lands at its index.
            if (_rows.size() < index) _rows.resize(index);
            if (index < _rows.size()) _rows[index] = Engine::Handle<MailboxMessageDisplayItem>(row);
            else _rows.emplace_back(row);
        }
        row->Initialize({[self](const std::string& id, MailboxMessageDisplayItem* item) {
                             if (auto* screen = self.Get()) screen->OnListMessageClicked(id, item);
                         },
                         mails[i]});
    }
}

void MailboxScreenManager::OnScrollPositionChanged(glm::vec2 normalizedPosition) {
    const float vertical = normalizedPosition.y;
    // The position is 1 at the top and goes above it when pulled down. With
    // percentScrollDownToRefresh at 0.1, a position of 1.05 gives about 0.5 and only fades the
    // graphics in, while 1.15 gives about 1.5 and refreshes.
    _swipeDownPercent = (vertical - 1.0f) / percentScrollDownToRefresh;
    if (_swipeDownPercent > 1.0f && !_isRefreshing) Refresh();
    // Below 0 the list is pulled past its end. With both counters at 0, the first such event asks
    // for page 1, and the ones after it are ignored until page 1 is shown and the counters are
    // equal again.
    if (vertical < 0.0f && _currentBottomMailboxPage == _loadedBottomMailboxPage) {
        ++_currentBottomMailboxPage;
        LoadPage(_currentBottomMailboxPage);
    }
}

// Needs the mail to be cached; the exception for a missing one is logged here and the item stays
// unchanged. Nothing changes either when the mail was already read or still has something to
// claim.
void MailboxScreenManager::ApplyReadState(MailboxMessageDisplayItem& item) {
    try {
        if (!MailboxManager::TrySetFeedMessageRead(item.MailId())) return;
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("MailboxScreenManager: ") + e.what());
        return;
    }
    // Comes after the mail's status has changed, because Refresh reads the look from the mail. The
    // count goes down once per mail, since a second attempt on a read mail returns false above.
    item.Refresh();
    MailboxManager::DecrementUnreadCount();
}

void MailboxScreenManager::OnListMessageClicked(const std::string& mailId, MailboxMessageDisplayItem* row) {
    if (!row) return;
    // The old row is deselected before the new one is selected, so clicking the open row again
    // leaves it selected.
    if (auto* open = _currentDisplayedMessageItem.Get()) open->SetSelected(false);
    _currentDisplayedMessageItem = Engine::Handle<MailboxMessageDisplayItem>(row);
    row->SetSelected(true);
    // Done before the detail panel is filled, so a mail with nothing to claim already opens there
    // as read.
    ApplyReadState(*row);
    FeedMailPtr mail;
    try {
        mail = MailboxManager::GetCachedMessage(mailId);
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("MailboxScreenManager: ") + e.what());
        return;
    }
    Engine::Handle<MailboxScreenManager> self(this);
    if (auto* detail = selectedMessage.Get()) {
        detail->Initialize({[self](const std::string& id, MailboxMessageDisplayItem* item) {
                                if (auto* screen = self.Get()) screen->OnSelectedMessageClicked(id, item);
                            },
                            mail});
        detail->Show();
    }
    if (auto* empty = emptyGraphicsContainer.Get()) empty->SetActive(false);
    const bool claimable = mail->metadata.HasPackageToClaim() || mail->metadata.HasStarsToClaim();
    ListenerUtils::ExecuteListener<IMailboxMessageOpenedListener>(
        [&](IMailboxMessageOpenedListener& l) { l.OnMailboxMessageOpened(mailId, claimable); });
}

// Claims what the open mail carries. The mail is looked up before the loader is shown, so the
// early return cannot leave the loader on screen.
void MailboxScreenManager::OnSelectedMessageClicked(const std::string& mailId, MailboxMessageDisplayItem* detail) {
    FeedMailPtr mail;
    try {
        mail = MailboxManager::GetCachedMessage(mailId);
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("MailboxScreenManager: ") + e.what());
        return;
    }
    RuvoScenesManager::ShowOverlayLoader();
    // The start point is moved to the clicked button before the claims are sent, so the positions
    // are in place when a reply arrives.
    if (auto* positions = flyingResourcesPositionsData.Get()) {
        if (!positions->_flyingResourcesStartPositionDatas.empty() && detail)
            if (auto* start = positions->_flyingResourcesStartPositionDatas[0].FlyingResourceStartPosition.Get())
                start->GetTransform().SetPosition(detail->ButtonPosition());
        if (auto* flying = Ruvo::UI::FlyingResourcesManager::Instance()) flying->SetResourcesPositions(positions);
    }
    Engine::Handle<MailboxScreenManager> self(this);
    // The panel can be destroyed while the claims run, so the reply goes through a handle and not
    // the raw pointer.
    Engine::Handle<MailboxMessageDisplayItem> detailHandle(detail);
    MailboxManager::TryClaimEverythingFromMessage(mail, MailboxManager::ORIGIN_INBOX_MESSAGE)
        .Done(
            [self, detailHandle] {
                // The claims' replies hid it; a mail with nothing to claim sent none.
                RuvoScenesManager::HideOverlayLoader();
                // The claims have succeeded by now, so a mail refused as unread-with-claims when
                // it was opened can be tried again. The list row is refreshed afterwards, so that
                // it shows the new status.
                if (auto* d = detailHandle.Get()) ApplyReadState(*d);
                if (auto* screen = self.Get())
                    if (auto* open = screen->_currentDisplayedMessageItem.Get()) open->Refresh();
            },
            [mailId](const Engine::Error& error) {
                // A failed claim takes down the loader but does not mark the mail read, so the
                // mail can still be opened and claimed again.
                RuvoScenesManager::HideOverlayLoader();
                Engine::Log::Warning("MailboxScreenManager: claiming " + mailId + " failed: " + Engine::ErrorMessage(error));
            });
}

}  // namespace Ruvo::OutOfMatch::Screens::Mailbox
