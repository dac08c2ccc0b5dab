#pragma once
// The tournament information screen (scene "Tournament Info") of the last selected tournament,
// for a player who holds its ticket: name, time text, stars range and prizes, the player's rank,
// diamonds and kills, the leaderboard's first page (kept 120 s), the missions, the current
// character on a stand and the play button. Diamonds of finished tournament matches not yet
// shown fly in on the first activation after the match. Gains announced for this scene play on
// its coin, gem and diamond counters; the other lobby menu members are not supported here.
// Main thread only.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Promise.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RecyclingScrollList.h"
#include "engine/ui/TemplateRowSource.h"
#include "contracts/lobby/FlyingResourcesPositionsData.h"
#include "engine/ui/Text.h"
#include "meta/account/LobbyRuvanDisplayer.h"
#include "meta/lobby/announcements/ILobbyMenuInterface.h"
#include "meta/tournaments/TournamentDataClone.h"
#include "meta/tournaments/TournamentLeaderboardDisplayItem.h"
#include "meta/tournaments/TournamentLeaderboardsCache.h"
#include "meta/tournaments/TournamentMessages.h"
#include "shell/scenes/RuvoSingleSceneManager.h"
#include "shell/ui/progress/NumericProgressUI.h"

namespace Ruvo::OutOfMatch::Screens::Tournaments {

// Told when the info screen has shown a tournament with its leaderboard (the analytics send
// "Tournament_Info_Screen_Opened" from it).
class ITournamentInfoScreenOpenedListener {
public:
    virtual ~ITournamentInfoScreenOpenedListener() = default;
    virtual void OnTournamentInfoScreenOpened(const std::string& tournamentId, const std::string& name,
                                              int participationCost, LocalTime startTime, int playerRank,
                                              bool isFeatured) = 0;
};

class TournamentInfoScreenManager : public Helpers::RuvoSingleSceneManager, public Lobby::ILobbyMenuInterface {
public:
    static constexpr const char* SCENE_NAME = "Tournament Info";
    static constexpr const char* TOURNAMENTS_SCENE = "Tournaments";
    static constexpr const char* MENU_SCENE = "Menu";
    static constexpr int NO_MISSION_SELECTED = -1;
    static constexpr int PLAYER_LEADERBOARD_PAGE = -1;
    static constexpr float FADE_IN_LEADERBOARD_CANVAS = 0.3f;
    static constexpr const char* PARTY_TITLE = "CANT PLAY TOURNAMENT";
    static constexpr const char* PARTY_TEXT = "You must leave your party to start a tournament match";

    // ---- scene objects ----
    Engine::Handle<Engine::UI::Text> _tournamentNameText, _timeText, _rankDisplayText, _diamondsDisplayText,
        _killsDisplayText, _starsMinText, _starsMaxText;
    Engine::Handle<Engine::GameObject> _tournamentPrizesDisplayManager;  // the prize display's container
    Engine::Handle<Engine::GameObject> _matchTypeInfosContainer;         // the mission list's container
    Engine::Handle<Engine::UI::Button> _playButton;
    Engine::Handle<Engine::GameObject> _playButtonContainer;
    Engine::Handle<Engine::UI::RecyclingScrollList> _leaderboardList;  // the rows are made under its content
    std::string _leaderboardRowTemplate;                     // a template whose root carries a TournamentLeaderboardDisplayItem
    Engine::Handle<Engine::UI::CanvasGroup> _leaderboardCanvasGroup;
    Engine::Handle<Account::LobbyRuvanDisplayer> _ruvanDisplayer;
    Engine::Handle<UI::NumericProgressUI> _ruvoDiamondsProgress, _ruvoCoinsNumericProgress, _gemsNumericProgress;
    Engine::Handle<UI::FlyingResourcesPositionsData> _flyingResourcesPositionsData;  // where this screen's flights go

    static TournamentInfoScreenManager* Instance() { return _instance.Get(); }

    // The score screen of a tournament match adds the match's diamonds (collected, for kills and
    // for the place).
    static void OnTournamentMatchComplete(int diamondsToAdd);
    static std::string GetRankString(int playerRank, int diamonds);
    static bool IsStartedMatch() { return _isStartedMatch; }
    static TournamentLeaderboardsCache& LeaderboardCache() { return _leaderboardCache; }

    std::string SceneName() const override { return SCENE_NAME; }
    void Awake() override;
    // Binds the play button (once it is set).
    void BindButtons();
    void OnDestroy() override;
    void OnSceneActivated() override;
    void OnSceneDeactivatedOrUnloaded() override;

    // Shows the page of the leaderboard: from the cache when it is there (and no match was
    // started from here since), else from the backend. Pending when the request fails.
    Engine::Promise<void> SetLeaderboard(int page);
    void OnPlayClicked();
    // A tap on the character stand.
    void OnStandClicked();
    void GoToMenuCallback();
    void GoToTournamentsCallback();
    // The coin and gem gains of tournament missions committed, then this scene's announcements
    // shown (at activation, and after a mission claim that stays here).
    void ShowPendingAnnouncements();
    // Mission rewards fly from `item`: the mission flights' start point (the first one when
    // there is none) moves there and the positions are handed to the flying-resources manager.
    void MoveMissionFlightsStartTo(const Engine::GameObject& item);

    // ILobbyMenuInterface: the coin, gem and diamond counters; the other members are not implemented.
    UI::NumericProgressUI* RuvoCoinsProgressUI() override { return _ruvoCoinsNumericProgress.Get(); }
    UI::NumericProgressUI* DiamondsProgressUI() override { return _ruvoDiamondsProgress.Get(); }
    UI::NumericProgressUI* GemsProgressUI() override { return _gemsNumericProgress.Get(); }

    // ---- the leaderboard's data source ----
    int GetItemCount() const { return _cachedEntriesCount; }
    void InitCell(TournamentLeaderboardDisplayItem& cell, int index) { SetCell(cell, index); }
    void SetCell(TournamentLeaderboardDisplayItem& cell, int index);
    void BeforeDestroy(TournamentLeaderboardDisplayItem&) {}

    // ---- state the tests read ----
    const TournamentDataClone& TournamentData() const { return _tournamentData; }
    int PlayerLeaderboardRank() const { return _playerLeaderboardRank; }
    int LocalPlayerIndex() const { return _localPlayerIndex; }
    int NumberOfPrizeWinners() const { return _numberOfPrizeWinners; }
    static const std::vector<TournamentLeaderboardItemData>& LeaderboardRows() { return _leaderboardItemDatasCache; }
    // The leaderboard rows in view now, in the list's order.
    std::vector<Engine::Handle<TournamentLeaderboardDisplayItem>> Rows() const;
    // Every reload of the leaderboard's rows so far.
    int RowReloads() const { return _rowReloads; }
    // The diamonds that flew in at the last activation (0 when none did).
    int LastFlownDiamonds() const { return _lastFlownDiamonds; }
    // Screen-opened notifications sent so far.
    int OpenedNotifications() const { return _openedNotifications; }

    static void ResetStaticState();

private:
    void StopTimeRoutine();
    void SetTimeText();
    void EnsureEligibleCurrentRuvan();
    void ShowCurrentRuvan();
    Engine::Promise<void> SetPlayerLeaderboardData();
    void ShowScore(int rank, int diamonds, int kills);
    void FlyAccumulatedDiamonds(int fullDiamonds);
    void FindLocalPlayerIndex();
    void ShowRows();
    void NotifyScreenOpened();
    void StopFade();

    static inline Engine::Handle<TournamentInfoScreenManager> _instance;
    static inline bool _isStartedMatch = false;
    static inline std::vector<TournamentLeaderboardItemData> _leaderboardItemDatasCache;
    static inline TournamentLeaderboardsCache _leaderboardCache;

    TournamentDataClone _tournamentData;
    int _playerLeaderboardRank = 0;
    int _cachedEntriesCount = 0;
    int _localPlayerIndex = -1;
    int _numberOfPrizeWinners = 0;
    int _lastFlownDiamonds = 0;
    int _openedNotifications = 0;
    Engine::RoutineHandle _refreshTimeRoutine, _fadeRoutine;
    Engine::UI::TemplateRowSource<TournamentLeaderboardDisplayItem> _rowSource;
    int _rowReloads = 0;
    // Bumped by every activation and deactivation: a pending answer of an older one is dropped.
    int _generation = 0;
};

}  // namespace Ruvo::OutOfMatch::Screens::Tournaments
