/*
 * Runs the information screen of one tournament: its missions, time, current character, prizes,
 * score and leaderboard. Activation copies the selected tournament and fills the parts known at
 * once; a local tournament then takes its rows directly, while an online one requests the player's
 * page first and the top page after it. That order matters, since the player's row is found by the
 * rank the first step stores. Each activation and deactivation raises _generation, and replies
 * carrying an older number are ignored. The leaderboard rows, the page cache and the started-match
 * flag are static, so they outlive a single screen object.
 */
#include "meta/tournaments/TournamentInfoScreenManager.h"

#include <algorithm>
#include <memory>

#include "backend/lobby/QuindleLobbyClient.h"
#include "backend/utils/ListenerUtils.h"
#include "contracts/lobby/LobbyMenuHooks.h"
#include "contracts/lobby/PartyHooks.h"
#include "contracts/tournaments/TournamentMatchHooks.h"
#include "contracts/tournaments/TournamentScreenPartsHooks.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/HandleSetters.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchingUtils.h"
#include "meta/account/AccountManager.h"
#include "meta/account/PlayerData.h"
#include "meta/lobby/announcements/LobbyAnnouncements.h"
#include "meta/lobby/announcements/LobbyAnnouncementsManager.h"
#include "meta/tournaments/LocalTournamentsManager.h"
#include "meta/tournaments/TournamentDisplayItem.h"
#include "meta/tournaments/TournamentInfoScreenState.h"
#include "meta/tournaments/TournamentTexts.h"
#include "meta/tournaments/TournamentsManager.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "shell/ui/BasicPopup.h"
#include "shell/ui/GenericPopupManager.h"
#include "shell/ui/flying/FlyingResourcesManager.h"

namespace Ruvo::OutOfMatch::Screens::Tournaments {

namespace {

using Scenes = Helpers::RuvoScenesManager;

using Engine::UI::SetText;

Account::AccountManager* Accounts() { return Account::AccountManager::Current(); }

[[maybe_unused]] const bool g_resetTournamentInfoScreen = [] {
    Engine::Runtime::AddResetHandler("TournamentInfoScreenManager", [] { TournamentInfoScreenManager::ResetStaticState(); });
    return true;
}();

}  // namespace

// Clears what outlives a screen object. Without it a reset run would begin with the previous run's
// leaderboard pages and, after a started match, with a pending cache bypass.
void TournamentInfoScreenManager::ResetStaticState() {
    _instance = {};
    _isStartedMatch = false;
    _leaderboardItemDatasCache.clear();
    _leaderboardCache.Clear();
}

void TournamentInfoScreenManager::OnTournamentMatchComplete(int diamondsToAdd) {
    TournamentInfoScreenState::OnTournamentMatchComplete(diamondsToAdd);
}

std::string TournamentInfoScreenManager::GetRankString(int playerRank, int diamonds) {
    return TournamentTexts::GetRankString(playerRank, diamonds);
}

// The row source's callbacks capture this screen, and ShowRows hands the list a pointer to the
// source, so both must be detached before the screen goes; OnDestroy does that.
void TournamentInfoScreenManager::Awake() {
    _instance = Engine::Handle<TournamentInfoScreenManager>(this);
    _rowSource.count = [this] { return GetItemCount(); };
    _rowSource.init = [this](TournamentLeaderboardDisplayItem& cell, int index) { InitCell(cell, index); };
    _rowSource.fill = [this](TournamentLeaderboardDisplayItem& cell, int index) { SetCell(cell, index); };
}

void TournamentInfoScreenManager::BindButtons() {
    if (auto* play = _playButton.Get()) play->OnClick().AddListener([this] { OnPlayClicked(); });
}

// The list and the play button may outlive this component, and both hold callbacks into it. The
// static instance is cleared only while it still points here, so a newer screen that has
// registered itself in Awake keeps its place.
void TournamentInfoScreenManager::OnDestroy() {
    if (auto* list = _leaderboardList.Get()) list->SetDataSource(nullptr);
    if (auto* play = _playButton.Get()) play->OnClick().RemoveAllListeners();
    StopFade();
    StopTimeRoutine();
    if (_instance.Get() == this) _instance = {};
}

// Order matters here: the tournament is copied first because the later steps read it, and an
// eligible character is chosen before the character is shown. If no tournament can be fetched the
// method returns early, but the raised generation already cuts off replies from the previous
// activation.
void TournamentInfoScreenManager::OnSceneActivated() {
    const int generation = ++_generation;
    try {
        _tournamentData = TournamentsManager::LastSelectedTournamentData();
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("Tournament info: no tournament to show: ") + e.what());
        return;
    }
    TournamentsManager::SetIsTournamentContext(true);
    // Hides the rows of the previous visit; ShowRows fades the group in again once the new ones
    // are set.
    if (auto* group = _leaderboardCanvasGroup.Get()) group->SetAlpha(0.0f);
    SetText(_tournamentNameText, _tournamentData.Name);

    const bool hasMatchesLeft =
        TournamentScreenPartsHooks::InitializeMissions(_matchTypeInfosContainer.Get(), _tournamentData.Id);
    // The play button needs both an unfinished mission, as reported by the mission set-up above,
    // and a tournament that can be played.
    if (auto* play = _playButtonContainer.Get()) play->SetActive(hasMatchesLeft && _tournamentData.IsPlayable());

    SetTimeText();
    EnsureEligibleCurrentRuvan();
    ShowCurrentRuvan();
    if (auto* accounts = Accounts()) {
        if (auto* coins = _ruvoCoinsNumericProgress.Get()) coins->SetProgressInstantly(accounts->Account().RuvoCoins);
        if (auto* gems = _gemsNumericProgress.Get()) gems->SetProgressInstantly(accounts->Account().Gems);
    }
    ShowPendingAnnouncements();
    SetText(_starsMinText, std::to_string(_tournamentData.StarsRewardMin));
    SetText(_starsMaxText, std::to_string(_tournamentData.StarsRewardMax));

    // No prize groups: no winners.
    _numberOfPrizeWinners = _tournamentData.Prizes.empty() ? 0 : _tournamentData.Prizes.back().LastRank;
    TournamentScreenPartsHooks::ShowPrizes(_tournamentPrizesDisplayManager.Get(), _tournamentData.Id);

    if (_tournamentData.IsLocal) {
        _leaderboardItemDatasCache = Ruvo::Tournaments::LocalTournamentsManager::GetLeaderboardData(_tournamentData.Id);
        // The rank has to be stored before FindLocalPlayerIndex, which compares rows with it, and
        // the index before ShowRows, which marks the player's row by it.
        _playerLeaderboardRank = Ruvo::Tournaments::LocalTournamentsManager::GetLocalPlayerRank(_tournamentData.Id);
        FindLocalPlayerIndex();
        ShowRows();
        NotifyScreenOpened();
        ShowScore(_playerLeaderboardRank, _tournamentData.ticket.Diamonds, _tournamentData.ticket.Kills);
        return;
    }
    Engine::Handle<TournamentInfoScreenManager> self(this);
    // Gives the screen back only if it still exists and is in the same activation. A handle alone
    // would not be enough: the same object can be activated again for another tournament while a
    // reply is on its way.
    auto alive = [self, generation] {
        auto* screen = self.Get();
        return screen && screen->_generation == generation ? screen : nullptr;
    };
    // The player's page comes first because it stores the rank that SetLeaderboard needs to find
    // the player's row. If that request fails the top page is not asked for, and the failure ends
    // in the log. The opened notification waits for the chain so that it can report the rank.
    SetPlayerLeaderboardData()
        .Then([alive] {
            auto* screen = alive();
            return screen ? screen->SetLeaderboard(0) : Engine::Promise<void>::Resolved();
        })
        .Done(
            [alive] {
                if (auto* screen = alive()) screen->NotifyScreenOpened();
            },
            [](const Engine::Error& error) {
                Engine::Log::Error("Tournament info: the leaderboard not shown: " + Engine::ErrorMessage(error));
            });
}

// Raising the generation makes replies still on their way miss their check, so they cannot fill or
// fade in a screen the player has left.
void TournamentInfoScreenManager::OnSceneDeactivatedOrUnloaded() {
    ++_generation;
    StopFade();
    if (auto* group = _leaderboardCanvasGroup.Get()) group->SetAlpha(0.0f);
    if (auto* flights = UI::FlyingResourcesManager::Instance()) flights->DestroyAllFlyingResources();
}

void TournamentInfoScreenManager::StopTimeRoutine() {
    if (_refreshTimeRoutine.Valid()) Engine::Routines::Stop(_refreshTimeRoutine);
    _refreshTimeRoutine = {};
}

// The previous routine is stopped first, otherwise two of them would write different tournaments'
// times into the same text. A closed tournament needs no refreshing and gets a fixed date followed
// by " (Ended)". The refreshing routine starts only while the object is active in the hierarchy.
void TournamentInfoScreenManager::SetTimeText() {
    StopTimeRoutine();
    if (_tournamentData.IsClosed())
        SetText(_timeText, TournamentDisplayItem::ShortDate(_tournamentData.EndTime) + " (Ended)");
    else if (auto* text = _timeText.Get(); text && GetGameObject().ActiveInHierarchy())
        _refreshTimeRoutine = Engine::Routines::Start(
            TournamentsManager::RefreshTournamentTime(text, _tournamentData, "FFFFFF", "FFFF00"), this);
}

// Keeps the current character if its level is high enough. Otherwise it takes the first suitable
// one in the game data's order, not the strongest: with a minimum of 5 and unlocked characters at
// 4, 6 and 9 in that order, the one at 6 is chosen. If none qualifies the selection stays as it
// was.
void TournamentInfoScreenManager::EnsureEligibleCurrentRuvan() {
    auto* accounts = Accounts();
    auto* data = Data::GameData::Instance();
    if (!accounts || !data) return;
    const Account::AllRuvansResources resources = accounts->Account().RuvansResources;
    if (resources.GetRuvanResourcesByName(PlayerData::CurrentRuvanId()).Level >= _tournamentData.MinimumRuvanLevel) return;
    for (const auto& ruvan : data->PlayerRuvans()) {
        const auto entry = resources.GetRuvanResourcesByName(ruvan->RuvanId());
        if (entry.Unlocked && entry.Level >= _tournamentData.MinimumRuvanLevel) {
            PlayerData::SetCurrentRuvan(ruvan->RuvanId(), true);
            return;
        }
    }
}

void TournamentInfoScreenManager::ShowCurrentRuvan() {
    auto* stand = _ruvanDisplayer.Get();
    if (!stand || !Data::GameData::Instance()) return;
    stand->ShowRuvan(PlayerData::CurrentRuvanId(), PlayerData::CurrentRuvanSkinOrRuvanId(), PlayerData::CurrentRuvanName(),
                     false, SwapAnimationType::None);
}

void TournamentInfoScreenManager::ShowPendingAnnouncements() {
    if (auto* accounts = Accounts())
        accounts->CommitTransactions(Account::ReceivedResourcesOrigin::TournamentMission,
                                     {Account::AccountTransactionType::RuvoCoins, Account::AccountTransactionType::Gems},
                                     false, SCENE_NAME);
    Lobby::LobbyAnnouncementsManager::ShowPendingAnnouncement(*this, SCENE_NAME).Done();
}

// Makes mission rewards fly from the given item by moving the start transform used for them.
// Without an entry of the mission type the first entry is moved instead, and with no entries at
// all no transform changes. The positions are handed over after the move.
void TournamentInfoScreenManager::MoveMissionFlightsStartTo(const Engine::GameObject& item) {
    auto* positions = _flyingResourcesPositionsData.Get();
    if (!positions) return;
    auto& starts = positions->_flyingResourcesStartPositionDatas;
    auto mission = std::find_if(starts.begin(), starts.end(), [](const auto& start) {
        return start.FlyingResourceStartPositionType == UI::FlyingResourceStartPositionType::TournamentMission;
    });
    if (mission == starts.end()) mission = starts.begin();
    if (mission != starts.end())
        if (auto* start = mission->FlyingResourceStartPosition.Get()) start->GetTransform().SetPosition(item.GetTransform().Position());
    if (auto* flights = UI::FlyingResourcesManager::Instance()) flights->SetResourcesPositions(positions);
}

// Looks up the player's own entry by the rank the reply names. With my_rank 12 and entries ranked
// 10 to 14, the third entry supplies the diamonds and kills. If no entry has that rank, the score
// shows the rank with zero diamonds and kills.
Engine::Promise<void> TournamentInfoScreenManager::SetPlayerLeaderboardData() {
    const int generation = _generation;
    Engine::Handle<TournamentInfoScreenManager> self(this);
    return std::make_shared<TournamentLeaderboardRequest>(_tournamentData.Id, PLAYER_LEADERBOARD_PAGE)
        ->Send()
        .Then([self, generation](const TournamentLeaderboardResponse& reply) {
            auto* screen = self.Get();
            if (!screen || screen->_generation != generation) return;
            for (const auto& entry : reply.entries)
                if (entry.rank == reply.my_rank) {
                    screen->_playerLeaderboardRank = entry.rank;
                    screen->ShowScore(reply.my_rank, entry.diamonds, entry.kills);
                    return;
                }
            screen->ShowScore(reply.my_rank, 0, 0);
        });
}

// The counter starts below the real total so that the flight can fill the gap: 120 diamonds of
// which 20 were just earned show as 100. The rank text and the flight get the full 120. The
// accumulated amount is read before FlyAccumulatedDiamonds takes it.
void TournamentInfoScreenManager::ShowScore(int rank, int diamonds, int kills) {
    SetText(_rankDisplayText, GetRankString(rank, diamonds));
    const int accumulated = TournamentInfoScreenState::AccumulatedDiamonds();
    const int shown = diamonds - accumulated;
    SetText(_diamondsDisplayText, std::to_string(shown));
    if (auto* counter = _ruvoDiamondsProgress.Get()) counter->SetProgressInstantly(shown);
    SetText(_killsDisplayText, std::to_string(kills));
    FlyAccumulatedDiamonds(diamonds);
}

// With an accumulated amount of zero or less nothing flies and the last flown amount is recorded
// as 0; ShowScore has already set the counter by then.
void TournamentInfoScreenManager::FlyAccumulatedDiamonds(int fullDiamonds) {
    const int accumulated = TournamentInfoScreenState::TakeAccumulatedDiamonds();
    _lastFlownDiamonds = std::max(accumulated, 0);
    if (accumulated <= 0) return;
    if (auto* flights = UI::FlyingResourcesManager::Instance(); flights && _flyingResourcesPositionsData.Get())
        flights->SetResourcesPositions(_flyingResourcesPositionsData.Get());
    // Carries both the final total and the gain, for example 120 and 20. It goes through the
    // scene's pending queue and is taken off again at once, so it runs now rather than at the next
    // activation.
    auto announcement = std::make_shared<Lobby::DiamondsGainedAnnouncement>(fullDiamonds, accumulated,
                                                                            Lobby::ReceivedResourcesOrigin::TournamentMatch);
    Lobby::LobbyAnnouncementsManager::EnqueuePendingAnnouncement(announcement, SCENE_NAME);
    auto queued = Lobby::LobbyAnnouncementsManager::DequeuePendingAnnouncementData(SCENE_NAME);
    if (!queued) return;
    // The announcement is off the queue: it is kept here until its flight ends. Nothing could fly
    // (no flight effect on this screen): the counter shows the full diamonds at once.
    auto flight = queued->Execute(*this);
    flight.OnSettled([queued](const auto&) {});
    if (!flight.IsPending()) {
        SetText(_diamondsDisplayText, std::to_string(fullDiamonds));
        if (auto* counter = _ruvoDiamondsProgress.Get()) counter->SetProgressInstantly(fullDiamonds);
    }
}

// Serves a page from the cache when it can, with one exception: after a started match the first
// call drops the cached copy and asks again, because the standings may have changed. The flag is
// cleared by that call, so later ones may use the cache again.
Engine::Promise<void> TournamentInfoScreenManager::SetLeaderboard(int page) {
    const std::string id = _tournamentData.Id;
    auto cached = _leaderboardCache.Get(id, page);
    if (_isStartedMatch) {
        _isStartedMatch = false;
        cached.reset();
    }
    if (cached) {
        _leaderboardItemDatasCache = std::move(*cached);
        FindLocalPlayerIndex();
        ShowRows();
        return Engine::Promise<void>::Resolved();
    }
    const int generation = _generation;
    Engine::Handle<TournamentInfoScreenManager> self(this);
    // The lambda below holds a copy of this promise, and resolving the copy settles the one
    // returned here, as both share one state.
    Engine::Promise<void> done;
    std::make_shared<TournamentLeaderboardRequest>(id, page)
        ->Send()
        .Done(
            [self, generation, id, page, done](const TournamentLeaderboardResponse& reply) mutable {
                auto* screen = self.Get();
                if (screen && screen->_generation == generation) {
                    // An empty page is treated as an error: the rows already held stay untouched,
                    // and nothing is cached, so the next call for this page sends a request again.
                    if (reply.entries.empty()) {
                        Engine::Log::Error("Tournament with ID " + id +
                                           " returned an empty response from get_tournament_leaderboard_page");
                    } else {
                        _leaderboardItemDatasCache = reply.entries;
                        // Has to follow the new rows and precede ShowRows, since the cells compare
                        // their index with the one found here.
                        screen->FindLocalPlayerIndex();
                        _leaderboardCache.Set(id, page, reply.entries);
                        screen->ShowRows();
                    }
                }
                // Resolved for an empty or outdated reply as well, so the caller's chain goes on;
                // its own check then decides whether the screen is still the right one.
                done.Resolve();
            },
            [id](const Engine::Error& error) {
                Engine::Log::Error("Tournament info: the leaderboard of " + id + " not loaded: " + Engine::ErrorMessage(error));
            });
    return done;
}

// Rank and name must both match, and the first such row wins. The index is reset to -1 beforehand,
// so a player who is not on the loaded page has no row marked instead of the one from the previous
// page.
void TournamentInfoScreenManager::FindLocalPlayerIndex() {
    auto* accounts = Accounts();
    const std::string name = accounts ? accounts->Account().Name : std::string();
    _localPlayerIndex = -1;
    for (size_t i = 0; i < _leaderboardItemDatasCache.size(); ++i) {
        const auto& row = _leaderboardItemDatasCache[i];
        if (row.rank == _playerLeaderboardRank && row.name == name) {
            _localPlayerIndex = static_cast<int>(i);
            return;
        }
    }
}

// Stops a fade still running, so that two routines do not set the same alpha, then starts a new
// one and reloads the list. An inactive object gets no fade, but its rows are still handed to the
// list.
void TournamentInfoScreenManager::ShowRows() {
    StopFade();
    if (GetGameObject().ActiveInHierarchy()) {
        Engine::Handle<Engine::UI::CanvasGroup> group = _leaderboardCanvasGroup;
        // The group is passed as a parameter and not captured, because the lambda is a temporary
        // that is gone before the coroutine resumes. Parameters are copied into the coroutine's
        // frame; captures would dangle.
        _fadeRoutine = Engine::Routines::Start(
            [](Engine::Handle<Engine::UI::CanvasGroup> group) -> Engine::Routine {
                co_await Engine::NextFrame{};
                auto* g = group.Get();
                if (!g) co_return;
                // Begins from the alpha found after the first frame, so a fade that replaces an
                // interrupted one continues without a jump.
                const float from = g->Alpha();
                float elapsed = 0;
                while (elapsed < FADE_IN_LEADERBOARD_CANVAS) {
                    co_await Engine::NextFrame{};
                    elapsed += Engine::Time::DeltaTime();
                    // The handle is read again after the wait because the group may have been
                    // destroyed in the meantime.
                    if (!(g = group.Get())) co_return;
                    // Moves linearly from the starting alpha to 1: from 0.2, halfway through the
                    // time gives 0.2 + 0.8 * 0.5 = 0.6. The clamp lets the last step, which
                    // usually overshoots the duration, end at exactly 1.
                    g->SetAlpha(from + (1.0f - from) * std::min(elapsed / FADE_IN_LEADERBOARD_CANVAS, 1.0f));
                }
            }(group),
            this);
    }
    _cachedEntriesCount = static_cast<int>(_leaderboardItemDatasCache.size());
    ++_rowReloads;
    auto* list = _leaderboardList.Get();
    if (!list) {
        Engine::Log::Error("Tournament info: the screen has no list to show the leaderboard in");
        return;
    }
    // The template name and the source must be in place before ReloadData, which builds the rows
    // from them.
    _rowSource.templateName = _leaderboardRowTemplate;
    list->SetDataSource(&_rowSource);
    list->ReloadData();
}

// Covers only rows the list currently has objects for, so the result is usually shorter than the
// leaderboard. Handles are returned because the objects belong to the list.
std::vector<Engine::Handle<TournamentLeaderboardDisplayItem>> TournamentInfoScreenManager::Rows() const {
    std::vector<Engine::Handle<TournamentLeaderboardDisplayItem>> rows;
    auto* list = _leaderboardList.Get();
    if (!list) return rows;
    for (int index = list->FirstVisibleIndex(); index < list->LastVisibleIndex(); ++index)
        if (auto* object = list->RowFor(index))
            if (auto* row = object->GetComponent<TournamentLeaderboardDisplayItem>()) rows.emplace_back(row);
    return rows;
}

// The row data is static and can be replaced between the list's calls, so an index outside it
// leaves the cell as it is.
void TournamentInfoScreenManager::SetCell(TournamentLeaderboardDisplayItem& cell, int index) {
    if (index < 0 || index >= static_cast<int>(_leaderboardItemDatasCache.size())) return;
    // A local player index of -1 equals no valid index, so no cell is marked. The number of
    // winners is the last rank of the last prize group: groups for ranks 1, 2 to 3 and 4 to 10
    // give 10.
    cell.Initialize(_leaderboardItemDatasCache[size_t(index)], index == _localPlayerIndex, _numberOfPrizeWinners);
}

void TournamentInfoScreenManager::NotifyScreenOpened() {
    ++_openedNotifications;
    // Copies, so that the listeners all receive the same values even if one of them causes the
    // screen to change its tournament.
    const auto t = _tournamentData;
    const int rank = _playerLeaderboardRank;
    Harlo::Quindle::Utils::ListenerUtils::ExecuteListener<ITournamentInfoScreenOpenedListener>(
        [&](ITournamentInfoScreenOpenedListener& l) {
            l.OnTournamentInfoScreenOpened(t.Id, t.Name, t.ParticipationCost, t.StartTime, rank, t.IsFeatured);
        });
}

void TournamentInfoScreenManager::StopFade() {
    if (_fadeRoutine.Valid()) Engine::Routines::Stop(_fadeRoutine);
    _fadeRoutine = {};
}

// A player in a party gets a message and no match starts. An empty selection is passed on as no
// match type at all, not as an empty name.
void TournamentInfoScreenManager::OnPlayClicked() {
    if (PartyHooks::IsInParty()) {
        if (auto* popup = UI::GenericPopupManager::Popup()) popup->Open(PARTY_TITLE, PARTY_TEXT, "OK", false).Done();
        return;
    }
    const std::string selected = TournamentInfoScreenState::SelectedMatchType();
    const TournamentMatchData match{_tournamentData.Id, _tournamentData.IsLocal, _tournamentData.GetAllMatchesCount(),
                                    _tournamentData.GetAllCompleteMatchesCount()};
    Infrastructure::Utils::MatchingUtils::StartTournamentMatch(
        match, selected.empty() ? std::nullopt : std::optional<std::string>(selected));
    // Tells the next SetLeaderboard call to skip its cached page. The flag is static, so it also
    // reaches a screen object created anew after the match.
    _isStartedMatch = true;
}

void TournamentInfoScreenManager::OnStandClicked() {
    LobbyMenuHooks::OpenCharacterSelection(SCENE_NAME, _tournamentData.MinimumRuvanLevel);
}

// Going back to the menu ends the tournament context that activation set; going to the tournaments
// list below leaves it on.
void TournamentInfoScreenManager::GoToMenuCallback() {
    TournamentsManager::SetIsTournamentContext(false);
    Scenes::ActivateScene(MENU_SCENE).Done();
}

void TournamentInfoScreenManager::GoToTournamentsCallback() { Scenes::ActivateScene(TOURNAMENTS_SCENE).Done(); }

}  // namespace Ruvo::OutOfMatch::Screens::Tournaments
