/*
 * Drives the tournaments list screen from activation to the tap on a row. Each activation resets
 * the tab, then asks for the banners and the tournament list independently; the list's answer is
 * sorted into three id lists, one of which becomes the displayed list that the recycling list
 * reads through the row source. Rows are known by id only, and their data is looked up again
 * whenever a cell is filled or tapped. Late answers are dropped by comparing the generation they
 * were sent in. Two promises act as gates: one holds back enrolment pop-ups until the activation
 * has run, the other keeps the tabs inert until rows are shown.
 */
#include "meta/tournaments/TournamentsScreenManager.h"

#include <algorithm>

#include "contracts/tournaments/TournamentsScreenHooks.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "meta/account/AccountManager.h"
#include "meta/tournaments/TournamentDataUtils.h"
#include "meta/tournaments/TournamentsManager.h"
#include "shell/scenes/RuvoScenesManager.h"

namespace Ruvo::OutOfMatch::Screens::Tournaments {

namespace {

using Scenes = Helpers::RuvoScenesManager;

// Turns positions in the store's list into ids, so that what the screen keeps does not depend on
// those positions staying the same.
std::vector<std::string> IdsAt(const std::vector<int>& positions) {
    std::vector<std::string> ids;
    ids.reserve(positions.size());
    for (int position : positions) ids.push_back(TournamentDataUtils::GetDataByTournamentIndex(position).Id);
    return ids;
}

// The highest level among the characters the account has unlocked; 0 without any.
int HighestUnlockedRuvanLevel() {
    auto* accounts = Account::AccountManager::Current();
    // A level of 0 means that a row counts as reachable only when its MinimumRuvanLevel is 0 or
    // less.
    if (!accounts) return 0;
    // The account is held in a local for the whole loop, because the entries iterated below belong
    // to it.
    const Account::RuvoAccount account = accounts->Account();
    int highest = 0;
    for (const auto& [id, resources] : account.RuvansResources.Entries())
        if (resources.Unlocked) highest = std::max(highest, static_cast<int>(resources.Level));
    return highest;
}

// The initializer runs during static initialization and exists for its side effect, registering
// the reset handler; the bool only gives it something to initialize.
[[maybe_unused]] const bool g_resetTournamentsScreen = [] {
    Engine::Runtime::AddResetHandler("TournamentsScreenManager", [] { TournamentsScreenManager::ResetStaticState(); });
    return true;
}();

}  // namespace

// Covers the static members only; the generation, the promises and the category belong to the
// screen object and go with it.
void TournamentsScreenManager::ResetStaticState() {
    _instance = {};
    _registerdTournamentDatas.clear();
    _endedTournamentDatas.clear();
    _allTournamentDatas.clear();
    _currentDisplayedTournamentDatas.clear();
    _highestRuvanLevel = 0;
}

// The id is stored before the scene is activated, so it is already in place when the next scene
// starts up.
void TournamentsScreenManager::GoToTournamentInfoScreen(const TournamentDataClone& tournament) {
    TournamentsManager::SetLastSelectedTournamentId(tournament.Id);
    Scenes::ActivateScene(TOURNAMENT_INFO_SCENE).Done();
}

// The row source is a member and its callbacks hold a plain pointer to this screen, so the list
// must let go of it before the screen dies; OnDestroy sees to that.
void TournamentsScreenManager::Awake() {
    _instance = Engine::Handle<TournamentsScreenManager>(this);
    _rowSource.count = [this] { return GetItemCount(); };
    _rowSource.init = [this](TournamentDisplayItem& cell, int index) { InitCell(cell, index); };
    _rowSource.fill = [this](TournamentDisplayItem& cell, int index) { SetCell(cell, index); };
}

// Every call adds a further listener to each button, so call it once per set of tabs; after a
// second call one click would run OnCategoryClicked twice.
void TournamentsScreenManager::BindCategoryButtons() {
    for (const auto& tab : _categoryButtons)
        if (auto* button = tab.Button.Get()) {
            const TournamentsCategory category = tab.Category;
            button->OnClick().AddListener([this, category] { OnCategoryClicked(category); });
        }
}

// Undoes what ReloadRows and BindCategoryButtons handed out: the list's pointer to the member row
// source, and the button listeners that captured this. Either would dangle if it outlived the
// screen.
void TournamentsScreenManager::OnDestroy() {
    if (auto* list = _recyclableScrollRect.Get()) list->SetDataSource(nullptr);
    for (const auto& tab : _categoryButtons)
        if (auto* button = tab.Button.Get()) button->OnClick().RemoveAllListeners();
    // Another screen may have taken over the instance in its own Awake, and that one must stay
    // registered.
    if (_instance.Get() == this) _instance = {};
}

// The generation goes up first, because RequestBanners and LoadAndDisplay capture it to recognise
// their own answers.
void TournamentsScreenManager::OnSceneActivated() {
    ++_generation;
    ResetCategories();
    HideEnrollPopup();
    // Taken before the list is requested, since InitCell and SetCell compare it with each
    // tournament's minimum level. It is not read again until the next activation.
    _highestRuvanLevel = HighestUnlockedRuvanLevel();
    auto* accounts = Account::AccountManager::Current();
    ShowRuvoCoinsBalance(accounts ? accounts->Account().RuvoCoins : 0);
    if (auto* bar = _loadingBarController.Get()) bar->Show(UI::EndlessLoadingBarController::LOADER_PRE_ACTIVATION_DELAY);
    RequestBanners();
    LoadAndDisplay();
    // Resolved last, so a pop-up queued by ShowEnrollPopup opens after HideEnrollPopup above and
    // is not closed by it.
    _sceneActivatedPromise.Resolve();
}

// Raising the generation makes answers still on their way stale. The fresh promises are pending
// again, so the tabs are inert and new enrolment pop-ups wait until the screen is next activated.
void TournamentsScreenManager::OnSceneDeactivatedOrUnloaded() {
    ++_generation;
    _sceneActivatedPromise = Engine::Promise<void>();
    _dataLoadedPromise = Engine::Promise<void>();
}

// None as the last category differs from whichever tab is shown, so the first refresh of an
// activation reloads the rows in full. The first tab is highlighted while the category is set to
// All, which requires the All tab to be first in _categoryButtons.
void TournamentsScreenManager::ResetCategories() {
    _currentCategory = TournamentsCategory::All;
    _lastCurrentCategory = TournamentsCategory::None;
    SetSelectedCategoryButton(_categoryButtons.empty() ? TournamentsCategory::All : _categoryButtons.front().Category);
}

// The selected tab is made non-interactable, so it cannot be clicked again while its category is
// showing.
void TournamentsScreenManager::SetSelectedCategoryButton(TournamentsCategory category) {
    for (const auto& tab : _categoryButtons) {
        const bool selected = tab.Category == category;
        if (auto* text = tab.Text.Get()) text->SetColor(selected ? _selectedButtonTextColor : _unselectedButtonTextColor);
        if (auto* button = tab.Button.Get()) button->SetInteractable(!selected);
    }
}

// Runs beside the list load: a failure is only logged and leaves the rows unaffected.
void TournamentsScreenManager::RequestBanners() {
    const int generation = _generation;
    Engine::Handle<TournamentsScreenManager> self(this);
    TournamentsManager::GetTournamentBanners().Done(
        [self, generation](const std::vector<TournamentBanner>& banners) {
            auto* screen = self.Get();
            // For example, a request sent in generation 1 is stale once leaving the screen makes
            // it 2, and remains stale after reopening makes it 3.
            if (!screen || screen->_generation != generation) return;
            std::vector<TournamentBannerInfo> shown;
            for (const auto& b : banners)
                shown.push_back({b.banner_image_url, b.order, b.target_tournament_id, b.target_local_tournament_id});
            screen->_shownBanners = shown;
            TournamentScreenPartsHooks::ShowBanners(screen->_tournamentBannerView.Get(), shown,
                                                    [self](const std::string& id) {
                                                        if (auto* s = self.Get()) s->OnBannerClicked(id);
                                                    });
        },
        [](const Engine::Error& error) {
            Engine::Log::Error("Tournaments: the banners not shown: " + Engine::ErrorMessage(error));
        });
}

void TournamentsScreenManager::ShowRuvoCoinsBalance(int ruvoCoins) {
    if (auto* coins = _ruvoCoinsBalanceText.Get()) coins->SetText(std::to_string(ruvoCoins));
}

// Serves both the activation and a finished enrolment, so it may run again while rows are already
// on screen.
void TournamentsScreenManager::LoadAndDisplay() {
    const int generation = _generation;
    Engine::Handle<TournamentsScreenManager> self(this);
    TournamentDataUtils::LoadTournamentsData().Done(
        [self, generation](bool newDataLoaded) {
            auto* screen = self.Get();
            if (!screen || screen->_generation != generation) return;
            // The generation alone does not show that this scene is the one open, so that is
            // checked separately before rows are built.
            if (Scenes::CurrentOpenedSceneName() != SCENE_NAME) return;
            // New data can bring different tournaments in the same numbers, which the size
            // comparison in OrganizeTournamentsLists would not notice.
            if (newDataLoaded) screen->_forceRebuildScrollRectData = true;
            screen->OrganizeTournamentsLists();
            screen->RefreshScrollView();
            if (auto* bar = screen->_loadingBarController.Get()) bar->Hide(false);
            // A later load in the same activation, such as after an enrolment, finds the promise
            // already resolved.
            if (screen->_dataLoadedPromise.IsPending()) screen->_dataLoadedPromise.Resolve();
        },
        [](const Engine::Error& error) {
            // The loading bar stays up and the tabs stay inert until the screen is opened again.
            Engine::Log::Error("Tournaments: the list not loaded: " + Engine::ErrorMessage(error));
        });
}

// The All list is the registered ids followed by the other open ones: 2 registered and 5 others
// give 7 ids with the registered ones at positions 0 and 1.
void TournamentsScreenManager::OrganizeTournamentsLists() {
    std::vector<std::string> registered = IdsAt(TournamentDataUtils::OpenRegisteredTournamentsListIndices);
    std::vector<std::string> all = registered;
    for (auto& id : IdsAt(TournamentDataUtils::OpenNonRegisteredTournamentsListIndices)) all.push_back(std::move(id));
    std::vector<std::string> ended = IdsAt(TournamentDataUtils::EndedTournamentsListIndices);
    // Only the counts are compared. Joining one of those 5 keeps All at 7 but takes the registered
    // list from 2 to 3, which is enough to force a reload and bring the new order on screen.
    if (registered.size() != _registerdTournamentDatas.size() || all.size() != _allTournamentDatas.size() ||
        ended.size() != _endedTournamentDatas.size())
        _forceRebuildScrollRectData = true;
    _registerdTournamentDatas = std::move(registered);
    _allTournamentDatas = std::move(all);
    _endedTournamentDatas = std::move(ended);
}

void TournamentsScreenManager::OnCategoryClicked(TournamentsCategory category) {
    if (!_dataLoadedPromise.IsResolved()) return;
    _currentCategory = category;
    SetSelectedCategoryButton(category);
    RefreshScrollView();
}

// Copies the current category's ids into the displayed list, then picks the cheapest update that
// is still correct. A full reload is needed for the first display, a changed category or a forced
// rebuild; otherwise the ids are taken as unchanged and only the rows in view are refilled. None
// leaves the displayed list as it was.
void TournamentsScreenManager::RefreshScrollView() {
    switch (_currentCategory) {
        case TournamentsCategory::All: _currentDisplayedTournamentDatas = _allTournamentDatas; break;
        case TournamentsCategory::Registered: _currentDisplayedTournamentDatas = _registerdTournamentDatas; break;
        case TournamentsCategory::Ended: _currentDisplayedTournamentDatas = _endedTournamentDatas; break;
        case TournamentsCategory::None: break;
    }
    if (!_hasDataSource) {
        _hasDataSource = true;
        _lastCurrentCategory = _currentCategory;
        ReloadRows();
    } else if (_currentCategory != _lastCurrentCategory) {
        _lastCurrentCategory = _currentCategory;
        ReloadRows();
    } else if (_forceRebuildScrollRectData) {
        ReloadRows();
    } else {
        RefreshVisibleRows();
    }
}

// Clears the force flag, so the next refresh of the same category can go back to refilling visible
// rows.
void TournamentsScreenManager::ReloadRows() {
    _forceRebuildScrollRectData = false;
    ++_rowReloads;
    auto* list = _recyclableScrollRect.Get();
    if (!list) {
        Engine::Log::Error("Tournaments: the screen has no list to show the rows in");
        return;
    }
    // The template name must be set before the source is handed over, because the list builds its
    // rows from it.
    _rowSource.templateName = _rowTemplate;
    list->SetDataSource(&_rowSource);
    list->ReloadData();
}

void TournamentsScreenManager::RefreshVisibleRows() {
    if (auto* list = _recyclableScrollRect.Get()) list->RefreshVisibleRows();
}

std::vector<Engine::Handle<TournamentDisplayItem>> TournamentsScreenManager::Rows() const {
    std::vector<Engine::Handle<TournamentDisplayItem>> rows;
    auto* list = _recyclableScrollRect.Get();
    if (!list) return rows;
    // LastVisibleIndex is treated as exclusive: a first index of 3 and a last of 6 give rows 3, 4
    // and 5. Indices without a row object or without the component are skipped.
    for (int index = list->FirstVisibleIndex(); index < list->LastVisibleIndex(); ++index)
        if (auto* object = list->RowFor(index))
            if (auto* row = object->GetComponent<TournamentDisplayItem>()) rows.emplace_back(row);
    return rows;
}

// Prepares a cell with its tap handler as well as its tournament, whereas SetCell passes only the
// id and the level check. An index outside the displayed list leaves the cell untouched.
void TournamentsScreenManager::InitCell(TournamentDisplayItem& cell, int index) {
    if (index < 0 || index >= GetItemCount()) return;
    const std::string& id = _currentDisplayedTournamentDatas[size_t(index)];
    Engine::Handle<TournamentsScreenManager> self(this);
    try {
        // The handler holds a handle instead of this, so a tap that arrives after the screen is
        // gone does nothing. Reaching the minimum level exactly is enough: a highest level of 10
        // passes a minimum of 10.
        cell.Initialize(
            id, [self](const std::string& tapped) { if (auto* s = self.Get()) s->OnTournamentClicked(tapped); },
            _highestRuvanLevel >= TournamentDataUtils::GetDataByTournamentId(id).MinimumRuvanLevel);
    } catch (const std::exception& e) {
        Engine::Log::Error("Tournaments: the row of " + id + " not built: " + e.what());
    }
}

// Looks the tournament up again at every fill, so a refresh of visible rows picks up changed data
// even though the ids are the same. An exception costs this one row and not the rest of the list.
void TournamentsScreenManager::SetCell(TournamentDisplayItem& cell, int index) {
    if (index < 0 || index >= GetItemCount()) return;
    const std::string& id = _currentDisplayedTournamentDatas[size_t(index)];
    try {
        cell.Initialize(id, _highestRuvanLevel >= TournamentDataUtils::GetDataByTournamentId(id).MinimumRuvanLevel);
    } catch (const std::exception& e) {
        Engine::Log::Error("Tournaments: the row of " + id + " not built: " + e.what());
    }
}

void TournamentsScreenManager::OnTournamentClicked(const std::string& tournamentId) { HandleTournamentClicked(tournamentId); }

// Shared end point of row taps and banner clicks. A failed lookup, or an exception while opening
// the next screen, is logged here and does not reach the input code.
void TournamentsScreenManager::HandleTournamentClicked(const std::string& tournamentId) {
    try {
        const TournamentDataClone tournament = TournamentDataUtils::GetDataByTournamentId(tournamentId);
        // Both conditions are needed: a ticket for a tournament that has not started still leads
        // to the enrolment pop-up.
        if (tournament.HasTicket && tournament.IsStarted())
            GoToTournamentInfoScreen(tournament);
        else
            ShowEnrollPopup(tournament);
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string(SELECTING_FAILED) + e.what());
    }
}

// Searches only the list of the current tab. A tournament that is not in it, for instance an ended
// one while All is showing, is opened at once without scrolling.
void TournamentsScreenManager::OnBannerClicked(const std::string& tournamentId) {
    const auto at = std::find(_currentDisplayedTournamentDatas.begin(), _currentDisplayedTournamentDatas.end(), tournamentId);
    if (at == _currentDisplayedTournamentDatas.end()) {
        HandleTournamentClicked(tournamentId);
        return;
    }
    _scrollTargetIndex = static_cast<int>(at - _currentDisplayedTournamentDatas.begin());
    Engine::Handle<TournamentsScreenManager> self(this);
    const std::string id = tournamentId;
    auto* list = _recyclableScrollRect.Get();
    if (!list) {
        HandleTournamentClicked(id);
        return;
    }
    // Handled when the scroll ends (or a later scroll or reload cuts it short).
    list->ScrollToIndex(*_scrollTargetIndex, SCROLL_DURATION, _scrollIndexOffset).Done([self, id] {
        if (auto* s = self.Get()) s->HandleTournamentClicked(id);
    });
}

// Going through the activation promise delays the pop-up until OnSceneActivated has finished. Only
// the id is captured, so the caller's tournament need not outlive the call.
void TournamentsScreenManager::ShowEnrollPopup(const TournamentDataClone& tournament) {
    const std::string id = tournament.Id;
    _sceneActivatedPromise.Done([id] { TournamentsScreenHooks::OpenEnrolmentPopup(id); });
}

void TournamentsScreenManager::HideEnrollPopup() { TournamentScreenPartsHooks::HideEnrolmentPopup(); }

// The context flag is cleared before the menu is activated, so code that runs during the switch
// already sees the player as outside the tournaments.
void TournamentsScreenManager::GoToMenuCallback() {
    TournamentsManager::SetIsTournamentContext(false);
    Scenes::ActivateScene(MENU_SCENE).Done();
}

}  // namespace Ruvo::OutOfMatch::Screens::Tournaments
