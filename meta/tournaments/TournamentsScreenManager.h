#pragma once
// The tournaments screen (scene "Tournaments"): the store's tournaments in three categories
// (all open ones, the registered ones first; the registered ones; the latest ended ones), the
// player's ruvo coins and the banner carousel. A tapped tournament that the player holds a
// ticket of and that has started opens the tournament info screen; any other opens the
// enrolment pop-up. Category tabs do nothing until the first load of an activation is shown.
// The rows are TournamentDisplayItem objects made from a template in the recycling list's
// content, only for the tournaments in view, reused as the list scrolls. Main thread only.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Promise.h"
#include "engine/ui/Button.h"
#include "engine/ui/Color.h"
#include "engine/ui/RecyclingScrollList.h"
#include "engine/ui/TemplateRowSource.h"
#include "engine/ui/Text.h"
#include "meta/tournaments/TournamentDataClone.h"
#include "contracts/tournaments/TournamentScreenPartsHooks.h"
#include "meta/tournaments/TournamentDisplayItem.h"
#include "meta/tournaments/TournamentEnrolment.h"
#include "shell/scenes/RuvoSingleSceneManager.h"
#include "shell/ui/EndlessLoadingBarController.h"

namespace Ruvo::OutOfMatch::Screens::Tournaments {

enum class TournamentsCategory { All = 0, Registered = 1, Ended = 2, None = 3 };

struct CategoryButton {
    TournamentsCategory Category = TournamentsCategory::All;
    Engine::Handle<Engine::UI::Button> Button;
    Engine::Handle<Engine::UI::Text> Text;
};

class TournamentsScreenManager : public Helpers::RuvoSingleSceneManager, public ITournamentEnrolmentScreen {
public:
    static constexpr const char* SCENE_NAME = "Tournaments";
    static constexpr const char* TOURNAMENT_INFO_SCENE = "Tournament Info";
    static constexpr const char* MENU_SCENE = "Menu";
    static constexpr float SCROLL_DURATION = 1.0f;
    static constexpr const char* SELECTING_FAILED = "Failed selecting tournament ";

    // ---- scene objects ----
    Engine::Handle<Engine::UI::Text> _ruvoCoinsBalanceText;
    Engine::Handle<Engine::UI::RecyclingScrollList> _recyclableScrollRect;  // rows are made under its content
    std::string _rowTemplate;                         // a template whose root carries a TournamentDisplayItem
    Engine::Handle<UI::EndlessLoadingBarController> _loadingBarController;
    Engine::Handle<Engine::GameObject> _tournamentBannerView;  // the banner carousel's container
    std::vector<CategoryButton> _categoryButtons;              // the first is the All tab
    float _scrollIndexOffset = 0.5f;
    Engine::Color _selectedButtonTextColor{1.0f, 0.92f, 0.016f, 1.0f};
    Engine::Color _unselectedButtonTextColor = Engine::Colors::White;

    static TournamentsScreenManager* Instance() { return _instance.Get(); }

    // Stores the tournament as the last selected one and activates "Tournament Info".
    static void GoToTournamentInfoScreen(const TournamentDataClone& tournament);

    std::string SceneName() const override { return SCENE_NAME; }
    void Awake() override;
    // Binds each category tab to its category (once the tabs are set).
    void BindCategoryButtons();
    void OnDestroy() override;
    void OnSceneActivated() override;
    void OnSceneDeactivatedOrUnloaded() override;

    void OnTournamentClicked(const std::string& tournamentId);
    void OnBannerClicked(const std::string& tournamentId);
    void OnCategoryClicked(TournamentsCategory category);
    // Opens the enrolment pop-up once this activation has run.
    void ShowEnrollPopup(const TournamentDataClone& tournament);
    void HideEnrollPopup();
    void GoToMenuCallback();
    // Loads the store's list (at most once in 600 s) and shows it; what a finished enrolment
    // calls so that the rows show the new ticket.
    void LoadAndDisplay();

    // ITournamentEnrolmentScreen: what a finished enrolment shows here.
    void ShowRuvoCoinsBalance(int ruvoCoins) override;
    void LoadAndDisplayList() override { LoadAndDisplay(); }

    // ---- the list's data source ----
    int GetItemCount() const { return static_cast<int>(_currentDisplayedTournamentDatas.size()); }
    void InitCell(TournamentDisplayItem& cell, int index);
    void SetCell(TournamentDisplayItem& cell, int index);
    void BeforeDestroy(TournamentDisplayItem&) {}

    // ---- state the tests read ----
    static const std::vector<std::string>& RegisteredTournamentIds() { return _registerdTournamentDatas; }
    static const std::vector<std::string>& EndedTournamentIds() { return _endedTournamentDatas; }
    static const std::vector<std::string>& AllTournamentIds() { return _allTournamentDatas; }
    static const std::vector<std::string>& DisplayedTournamentIds() { return _currentDisplayedTournamentDatas; }
    static int HighestRuvanLevel() { return _highestRuvanLevel; }
    TournamentsCategory CurrentCategory() const { return _currentCategory; }
    // The rows in view now, in the list's order.
    std::vector<Engine::Handle<TournamentDisplayItem>> Rows() const;
    // Every full reload of the rows so far (the first counts).
    int RowReloads() const { return _rowReloads; }
    bool IsSceneActivated() const { return _sceneActivatedPromise.IsResolved(); }
    bool IsDataLoaded() const { return _dataLoadedPromise.IsResolved(); }
    // The row the list last scrolled to, and over how long (none before the first scroll).
    std::optional<int> ScrollTargetIndex() const { return _scrollTargetIndex; }
    // The banners the carousel was last given.
    const std::vector<TournamentBannerInfo>& ShownBanners() const { return _shownBanners; }

    static void ResetStaticState();

private:
    void ResetCategories();
    void SetSelectedCategoryButton(TournamentsCategory category);
    void OrganizeTournamentsLists();
    void RefreshScrollView();
    void ReloadRows();
    void RefreshVisibleRows();
    void RequestBanners();
    void HandleTournamentClicked(const std::string& tournamentId);

    static inline Engine::Handle<TournamentsScreenManager> _instance;
    static inline std::vector<std::string> _registerdTournamentDatas, _endedTournamentDatas, _allTournamentDatas;
    static inline std::vector<std::string> _currentDisplayedTournamentDatas;
    static inline int _highestRuvanLevel = 0;

    TournamentsCategory _currentCategory = TournamentsCategory::All;
    TournamentsCategory _lastCurrentCategory = TournamentsCategory::None;
    bool _forceRebuildScrollRectData = false;
    bool _hasDataSource = false;
    Engine::Promise<void> _sceneActivatedPromise, _dataLoadedPromise;
    Engine::UI::TemplateRowSource<TournamentDisplayItem> _rowSource;
    int _rowReloads = 0;
    std::optional<int> _scrollTargetIndex;
    std::vector<TournamentBannerInfo> _shownBanners;
    // Bumped by every activation and deactivation: a pending answer of an older one is dropped.
    int _generation = 0;
};

}  // namespace Ruvo::OutOfMatch::Screens::Tournaments
