#pragma once
// The mailbox screen (scene "Mailbox"): the feed in pages of six in a vertical list, the next
// page loaded when the list is pulled past its bottom, a refresh from page 0 when it is pulled
// down past its top, a tapped mail opened in the detail panel and marked read when nothing is
// left to claim, and the detail button's claim of the mail's package and stars with the flying
// resources towards this screen's coin and gem counters. Main thread only.
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "contracts/lobby/FlyingResourcesPositionsData.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "meta/lobby/announcements/ILobbyMenuInterface.h"
#include "meta/mailbox/MailboxMessageDisplayItem.h"
#include "shell/scenes/RuvoSingleSceneManager.h"
#include "shell/ui/progress/NumericProgressUI.h"

namespace Ruvo::OutOfMatch::Screens::Mailbox {

class MailboxScreenManager : public Helpers::RuvoSingleSceneManager, public Lobby::ILobbyMenuInterface {
public:
    static constexpr const char* SCENE_NAME = "Mailbox";
    static constexpr float REFRESH_GRAPHICS_LERP_SPEED = 10.0f;

    std::string displayItemTemplate;  // a template whose root carries a MailboxMessageDisplayItem
    Engine::Handle<Engine::GameObject> displayItemContainer;
    Engine::Handle<Engine::UI::ScrollRect> messageListScrollRect;
    Engine::Handle<MailboxMessageDisplayItem> selectedMessage;  // the detail panel (OpenMessage)
    Engine::Handle<Engine::GameObject> emptyGraphicsContainer;
    Engine::Handle<Engine::UI::Button> backButton, menuButton;
    Engine::Handle<Engine::UI::CanvasGroup> refreshGraphicsCanvasGroup;
    // The overscroll above the top, as a share of the list, that starts a refresh.
    float percentScrollDownToRefresh = 0.15f;
    Engine::Handle<Ruvo::UI::NumericProgressUI> ruvoCoinsNumericProgress, gemsNumericProgress;
    Engine::Handle<Ruvo::UI::FlyingResourcesPositionsData> flyingResourcesPositionsData;

    static MailboxScreenManager* Instance() { return _instance.Get(); }

    std::string SceneName() const override { return SCENE_NAME; }
    void OnSceneActivated() override;
    void OnSceneDeactivatedOrUnloaded() override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // The list's scroll position changed (vertical 1 at the top, 0 at the bottom, beyond them
    // while overscrolled).
    void OnScrollPositionChanged(glm::vec2 normalizedPosition);
    // The list's drag ended.
    void OnListDragEnded() { _swipeDownPercent = 0.0f; }
    void OnListMessageClicked(const std::string& mailId, MailboxMessageDisplayItem* row);
    void OnSelectedMessageClicked(const std::string& mailId, MailboxMessageDisplayItem* detail);

    // ILobbyMenuInterface: only the coin and gem counters are on this screen.
    Ruvo::UI::NumericProgressUI* RuvoCoinsProgressUI() override { return ruvoCoinsNumericProgress.Get(); }
    Ruvo::UI::NumericProgressUI* GemsProgressUI() override { return gemsNumericProgress.Get(); }

    // What tests read.
    const std::vector<Engine::Handle<MailboxMessageDisplayItem>>& Rows() const { return _rows; }
    int CurrentBottomMailboxPage() const { return _currentBottomMailboxPage; }
    int LoadedBottomMailboxPage() const { return _loadedBottomMailboxPage; }
    bool IsRefreshing() const { return _isRefreshing; }
    float SwipeDownPercent() const { return _swipeDownPercent; }
    MailboxMessageDisplayItem* CurrentDisplayedMessageItem() const { return _currentDisplayedMessageItem.Get(); }
    int PageRequests() const { return _pageRequests; }

private:
    void LoadPage(int page);
    void Refresh();
    void DisplayPage(int page, const MailboxMessagePage& mails);
    // Marks the item's mail read when it may be; refills the item and lowers the unread count
    // when it was.
    static void ApplyReadState(MailboxMessageDisplayItem& item);
    void ClearRows();
    void RemoveListeners();

    static inline Engine::Handle<MailboxScreenManager> _instance;

    std::vector<Engine::Handle<MailboxMessageDisplayItem>> _rows;
    int _currentBottomMailboxPage = 0;
    int _loadedBottomMailboxPage = 0;
    Engine::Handle<MailboxMessageDisplayItem> _currentDisplayedMessageItem;
    float _swipeDownPercent = 0.0f;
    bool _isRefreshing = false;
    int _pageRequests = 0;  // pages asked of the mailbox (served from its cache or not)
    std::vector<std::pair<Engine::UI::Button*, Engine::UI::ListenerId>> _buttonListeners;
    Engine::UI::ListenerId _scrollListener = 0;
    bool _scrollSubscribed = false;
};

}  // namespace Ruvo::OutOfMatch::Screens::Mailbox
