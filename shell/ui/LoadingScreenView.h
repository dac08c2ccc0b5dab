/*
 * Holds the widget handles and the state of a loading view. UpdateLoadingProgress writes a target
 * that Update eases towards, while the hard setter jumps. For a match, Show resets the counters,
 * and the IPlayerConnectListener calls then feed the team records and slot indices that decide
 * where the next character goes. Widget handles are tested before use, so a view can be set up
 * with only the widgets it needs.
 */
#pragma once
// One view of the loading screen: the application view (bar, percentage, status line) or the
// match view, which also introduces the match (instructions, players loaded, the players'
// characters as they connect, in two teams or a free-for-all grid).
#include <map>
#include <random>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "contracts/matchnet/IPlayerConnectListener.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/ui/LoadingPanelCharacterPortrait.h"

class ILobbyRuvanDisplayer;
struct MatchTypeInfo;

namespace Ruvo::UI {

// An entry of a team's record, compared as a whole to spot repeated arrivals.
struct PlayerInfoInDisplay {
    std::string PlayerName;
    int RuvanIndex = 0;
    bool operator==(const PlayerInfoInDisplay&) const = default;
};

class LoadingScreenView : public Engine::Component, public IPlayerConnectListener {
public:
    // Marks a local team that is not yet acknowledged; RecordDisplayed parks entries made under it
    // instead of filing them.
    static constexpr int TEAM_ID_NOT_SET = -1;
    static constexpr const char* COINS_PHRASE = "coins";
    static constexpr const char* DIAMONDS_PHRASE = "diamonds";

    Engine::Handle<Engine::UI::Image> _fillImage;
    Engine::Handle<Engine::UI::Text> _percentText;
    bool _showStatusText = false;
    // Minimum and maximum gap in seconds between two players' appearances. A match of 12 still
    // uses this pair; 13 and more use the next.
    glm::vec2 _ruvanDisplayIntervalMinMaxBelow12Players{0.1f, 0.2f};
    glm::vec2 _ruvanDisplayIntervalMinMaxAbove12Players{0.04f, 0.1f};
    Engine::Handle<Engine::UI::Text> _statusText;
    Engine::Handle<Engine::UI::Text> _instructionsText;
    // When false, Show skips the match layout, and arrivals are registered but not displayed.
    bool _isMatchLoadingScreen = false;
    Engine::Handle<Engine::GameObject> _teamVsTeamContainer;
    // Character stands: components implementing ILobbyRuvanDisplayer.
    Engine::Handle<Engine::Component> _teamsLocalRuvanDisplayer;
    std::vector<Engine::Handle<Engine::Component>> _teamsAllyRuvanDisplayer;
    // Paired by index with the ally stands; a silhouette is switched off when its stand receives a
    // character.
    std::vector<Engine::Handle<Engine::GameObject>> _teamsAllyRuvanSilhouettes;
    std::vector<Engine::Handle<Engine::Component>> _teamsEnemyRuvanDisplayer;
    std::vector<Engine::Handle<Engine::GameObject>> _teamsEnemyRuvanSilhouettes;
    Engine::Handle<Engine::GameObject> _royaleContainer;
    // The engine template of one portrait cell (a LoadingPanelCharacterPortrait).
    std::string _ruvanPortraitTemplate;
    Engine::Handle<Engine::GameObject> _ruvanPortraitsContainer;
    Engine::Handle<Engine::UI::GridLayoutGroup> _ruvanPortraitsGrid;
    Engine::Handle<Engine::UI::Text> _playersLoadedText;
    Engine::Handle<Engine::Component> _royaleRuvanDisplayer;

    void Show(bool isLocalPlay, const std::string& matchTypeId);
    // Only sets the target; the bar follows in Update, so it stands still while the view is not
    // being updated.
    void UpdateLoadingProgress(float value) { _targetProgress = value; }
    void UpdateLoadingProgressHard(float value);
    void UpdateStatusText(const std::string& text);

    void LocalClientConnectionAck(int localPlayerTeamId) override;
    void PlayerRuvanInfoReceived(int playerId, int ruvanIndex, int teamId, const std::string& name,
                                 const std::string& skinId) override;
    // IRuvoLoginListener.OnSuccessfulLogin, with the login reply's name.
    void OnSuccessfulLogin(const std::string& loginName);

    void Update() override;

    // The percentage text of a progress value: times 100, halves to the even neighbour.
    static std::string PercentText(float progress);
    // Grid parameters for `cellCount` cells; returns the cells' scale.
    static float SetGridParameters(Engine::UI::GridLayoutGroup& grid, int cellCount);

    float TargetProgress() const { return _targetProgress; }
    float CurrentProgress() const { return _currentProgress; }
    int LocalTeamId() const { return _localTeamId; }
    int ConnectedRuvans() const { return _connectedRuvans; }
    double NextDisplayedRuvanTime() const { return _nextDisplayedRuvanTime; }
    const std::vector<Engine::Handle<LoadingPanelCharacterPortrait>>& Portraits() const {
        return _characterSelectionPortraits;
    }
    // A fixed seed makes the drawn intervals repeatable.
    void SeedPacing(unsigned seed) { _random.seed(seed); }

private:
    void ApplyProgress();
    void WriteInstructions(const MatchTypeInfo& matchType);
    void LayOutMatch(const MatchTypeInfo& matchType);
    void TeamLayout(const MatchTypeInfo& matchType);
    void FreeForAllLayout(const MatchTypeInfo& matchType);
    void DisplayPlayer(int ruvanIndex, int teamId, const std::string& name, const std::string& skinId);
    void RecordDisplayed(int ruvanIndex, int teamId, const std::string& name);
    bool IsDisplayed(int teamId, const PlayerInfoInDisplay& info) const;
    static ILobbyRuvanDisplayer* Displayer(const Engine::Handle<Engine::Component>& handle);
    static void BuffNextFrame(const Engine::Handle<Engine::Component>& displayer);
    float DrawInterval(int maxPlayers);

    // Portraits in creation order, filled from the front through _otherRuvanViewIndex.
    std::vector<Engine::Handle<LoadingPanelCharacterPortrait>> _characterSelectionPortraits;
    // Keyed by team id. Serves to spot repeats; the stands are not drawn from it.
    std::map<int, std::vector<PlayerInfoInDisplay>> _teamsPlayerInfoInDisplay;
    // Entries made before the local team is known, moved to that team by LocalClientConnectionAck.
    std::vector<PlayerInfoInDisplay> _pendingLocalTeamPlayerInfoForDisplay;
    float _targetProgress = 0.0f;
    float _currentProgress = 0.0f;
    // Slot the next arrival will take, as with the two indices below; -1 until the matching layout
    // has run.
    int _otherRuvanViewIndex = -1;
    int _myTeamRuvanViewIndex = -1;
    int _enemyTeamRuvanViewIndex = -1;
    int _localTeamId = TEAM_ID_NOT_SET;
    int _connectedRuvans = 0;
    std::string _currentMatchTypeId;
    // Game time from which a new arrival is shown at once; each one shown or queued moves it on.
    // Show does not reset it.
    double _nextDisplayedRuvanTime = 0.0;
    std::mt19937 _random{std::random_device{}()};
};

}  // namespace Ruvo::UI
