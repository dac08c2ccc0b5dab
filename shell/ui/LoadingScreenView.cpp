/*
 * Fills and animates a loading view's widgets and paces the appearance of match players. Show
 * resets the state and picks the team or the free-for-all layout, which must run before arrivals
 * can take a stand or a portrait. PlayerRuvanInfoReceived drops repeats in team matches and spaces
 * arrivals out in time, then DisplayPlayer gives each the next slot. The local team is unknown
 * until LocalClientConnectionAck, so the records made by the team layout wait in a pending list
 * until then.
 */
#include "shell/ui/LoadingScreenView.h"

#include <cmath>

#include "backend/lobby/QuindleLobbyClient.h"
#include "contracts/account/AccountHooks.h"
#include "contracts/account/ILobbyRuvanDisplayer.h"
#include "contracts/lobby/PartyHooks.h"
#include "contracts/match/MatchServiceHooks.h"
#include "contracts/matchclient/MatchClientHooks.h"
#include "contracts/tournaments/TournamentContext.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "foundation/pemrik/PromiseUtils.h"

using Pemrik::Utils::PromiseUtils;

namespace Ruvo::UI {

namespace {
// The search resumes after the inserted text, so a replacement that itself contains `from` is not
// expanded again. `from` must not be empty, or the loop would not end.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}
std::string PlayersLoaded(int connected, int maxPlayers) {
    return std::to_string(connected) + "/" + std::to_string(maxPlayers);
}
}  // namespace

// 0.125 gives 12.5 and prints 12%, while 0.375 gives 37.5 and prints 38%.
std::string LoadingScreenView::PercentText(float progress) {
    // nearbyint rounds halves to the even neighbour (the default rounding mode).
    return std::to_string(static_cast<int>(std::nearbyint(static_cast<double>(progress) * 100.0))) + "%";
}

// Sets target and current together, so the next Update finds no gap to ease and the bar jumps, as
// Show needs when it restarts at zero.
void LoadingScreenView::UpdateLoadingProgressHard(float value) {
    _targetProgress = value;
    _currentProgress = value;
    ApplyProgress();
}

void LoadingScreenView::ApplyProgress() {
    if (auto* fill = _fillImage.Get()) fill->SetFillAmount(_currentProgress);
    if (auto* text = _percentText.Get()) text->SetText(PercentText(_currentProgress));
}

// Moves the shown progress towards the target by at most DeltaTime per call, in either direction.
// With a target of 0.50 and a delta of 0.05, 0.30 becomes 0.35, and 0.48 stops at 0.50 instead of
// passing it.
void LoadingScreenView::Update() {
    const float step = Engine::Time::DeltaTime();
    if (_currentProgress < _targetProgress)
        _currentProgress = std::min(_targetProgress, _currentProgress + step);
    else if (_currentProgress > _targetProgress)
        _currentProgress = std::max(_targetProgress, _currentProgress - step);
    ApplyProgress();
}

void LoadingScreenView::UpdateStatusText(const std::string& text) {
    if (!_showStatusText) {
        Engine::Log::Info("If you want to update the status text for this loading screen view (" +
                          GetGameObject().Name() +
                          ") then please set 'showStatusText' to 'true' in the inspector.");
        return;
    }
    if (auto* status = _statusText.Get()) status->SetText(text);
}

// Casts across from the component to the displayer interface. The result is null when the
// component does not implement it, so callers test it.
ILobbyRuvanDisplayer* LoadingScreenView::Displayer(const Engine::Handle<Engine::Component>& handle) {
    return dynamic_cast<ILobbyRuvanDisplayer*>(handle.Get());
}

// The callback holds a copy of the handle and resolves it again a frame later, because the stand
// may be gone by then.
void LoadingScreenView::BuffNextFrame(const Engine::Handle<Engine::Component>& displayer) {
    PromiseUtils::WaitFrames(1).Then([displayer] {
        if (auto* d = Displayer(displayer)) d->BuffImmediate();
    });
}

void LoadingScreenView::Show(bool isLocalPlay, const std::string& matchTypeId) {
    // Both records are emptied before the layout runs, because TeamLayout writes the player and
    // the party into them.
    _teamsPlayerInfoInDisplay = {{0, {}}, {1, {}}};
    _pendingLocalTeamPlayerInfoForDisplay.clear();
    UpdateLoadingProgressHard(0.0f);
    _currentMatchTypeId = matchTypeId;
    if (_isMatchLoadingScreen) {
        if (matchTypeId.empty()) {
            Engine::Log::Error("Match loading screen view for match is showing, but there is no match type specified");
        } else if (auto matchType = GameDataHooks::GetMatchTypeByID(matchTypeId)) {
            WriteInstructions(*matchType);
            // Reset before LayOutMatch, so that TeamLayout's records go to the pending list and
            // not to the team of a previous match.
            _localTeamId = TEAM_ID_NOT_SET;
            _connectedRuvans = 1;
            if (auto* text = _playersLoadedText.Get()) text->SetText(PlayersLoaded(1, matchType->MaxParticipants));
            LayOutMatch(*matchType);
        }
    }
    // Comes after the layout, so in local play too the layout's records start out pending, while
    // later arrivals for team 0 count as allies.
    if (isLocalPlay) _localTeamId = 0;
}

void LoadingScreenView::WriteInstructions(const MatchTypeInfo& matchType) {
    auto* text = _instructionsText.Get();
    if (!text) return;
    const char* phrase = TournamentContext::IsTournamentContext() ? DIAMONDS_PHRASE : COINS_PHRASE;
    text->SetText(Replace(matchType.Instructions, "{0}", phrase));
}

void LoadingScreenView::LayOutMatch(const MatchTypeInfo& matchType) {
    if (auto* o = _teamVsTeamContainer.Get()) o->SetActive(matchType.IsTeamBasedMatch);
    if (auto* o = _royaleContainer.Get()) o->SetActive(!matchType.IsTeamBasedMatch);
    if (matchType.IsTeamBasedMatch)
        TeamLayout(matchType);
    else
        FreeForAllLayout(matchType);
}

// Without a known team the entry is parked for LocalClientConnectionAck, which files it under the
// acknowledged team.
void LoadingScreenView::RecordDisplayed(int ruvanIndex, int teamId, const std::string& name) {
    PlayerInfoInDisplay info{name, ruvanIndex};
    if (teamId == TEAM_ID_NOT_SET)
        _pendingLocalTeamPlayerInfoForDisplay.push_back(info);
    else
        _teamsPlayerInfoInDisplay[teamId].push_back(info);
}

// Entries match on name and index together, so one name with two different ruvan indices counts as
// two players.
bool LoadingScreenView::IsDisplayed(int teamId, const PlayerInfoInDisplay& info) const {
    auto it = _teamsPlayerInfoInDisplay.find(teamId);
    if (it == _teamsPlayerInfoInDisplay.end()) return false;
    for (const auto& shown : it->second)
        if (shown == info) return true;
    return false;
}

void LoadingScreenView::TeamLayout(const MatchTypeInfo& matchType) {
    _myTeamRuvanViewIndex = 0;
    _enemyTeamRuvanViewIndex = 0;
    for (auto& s : _teamsAllyRuvanSilhouettes)
        if (auto* o = s.Get()) o->SetActive(true);
    for (auto& s : _teamsEnemyRuvanSilhouettes)
        if (auto* o = s.Get()) o->SetActive(true);
    for (auto& d : _teamsAllyRuvanDisplayer)
        if (auto* displayer = Displayer(d)) displayer->HideRuvan(SwapAnimationType::None);
    for (auto& d : _teamsEnemyRuvanDisplayer)
        if (auto* displayer = Displayer(d)) displayer->HideRuvan(SwapAnimationType::None);

    // The player.
    const std::string ruvanId = AccountHooks::CurrentRuvanId();
    const std::string accountName = AccountHooks::AccountName();
    if (auto* self = Displayer(_teamsLocalRuvanDisplayer))
        self->ShowRuvan(ruvanId, AccountHooks::GetRuvanCurrentSkinId(ruvanId), accountName, false,
                        SwapAnimationType::None);
    // Recorded so that the player's own entry, arriving after the acknowledgement with the same
    // name and index, is recognised by IsDisplayed and takes no ally stand.
    if (auto ruvan = GameDataHooks::GetRuvanById(ruvanId)) RecordDisplayed(ruvan->ObsoleteIndex, _localTeamId, accountName);
    BuffNextFrame(_teamsLocalRuvanDisplayer);

    // The party, without the player.
    std::vector<PartyMemberInfo> members;
    if (PartyHooks::IsInParty()) {
        const std::string own = PartyHooks::OwnPublicId();
        for (auto& m : PartyHooks::GetPartyMemberDatas())
            if (m.public_id != own) members.push_back(m);
    }
    // The player's own place is taken off the party size. With a MaxPartySize of 3, one other
    // member and two stands, stand 0 shows the member and loses its silhouette, while stand 1
    // stays hidden with its silhouette on, ready for a later arrival.
    const int totalAllies = matchType.MaxPartySize - 1;
    for (size_t i = 0; i < _teamsAllyRuvanDisplayer.size(); ++i) {
        auto* silhouette = i < _teamsAllyRuvanSilhouettes.size() ? _teamsAllyRuvanSilhouettes[i].Get() : nullptr;
        if (static_cast<int>(i) < totalAllies && i < members.size()) {
            if (silhouette) silhouette->SetActive(false);
            const auto& member = members[i];
            auto memberRuvan = PartyHooks::TryGetMemberRuvanId(member.public_id);
            auto memberSkin = PartyHooks::TryGetMemberSkinId(member.public_id);
            if (memberRuvan && memberSkin) {
                // Moves the ally index past the stand used here, so that after one member
                // DisplayPlayer gives the next ally stand 1.
                ++_myTeamRuvanViewIndex;
                if (auto ruvan = GameDataHooks::GetRuvanById(*memberRuvan))
                    RecordDisplayed(ruvan->ObsoleteIndex, _localTeamId, member.name);
                if (auto* displayer = Displayer(_teamsAllyRuvanDisplayer[i]))
                    displayer->ShowRuvan(*memberRuvan, *memberSkin, member.name, true, SwapAnimationType::None);
                BuffNextFrame(_teamsAllyRuvanDisplayer[i]);
            } else {
                Engine::Log::Error("Could not retrieve ruvan name for member with ID " + member.public_id);
            }
        } else {
            if (auto* displayer = Displayer(_teamsAllyRuvanDisplayer[i])) displayer->HideRuvan(SwapAnimationType::None);
            if (silhouette) silhouette->SetActive(true);
        }
    }
}

float LoadingScreenView::SetGridParameters(Engine::UI::GridLayoutGroup& grid, int n) {
    struct Row {
        int minCells;
        glm::vec2 cell, spacing;
        int columns, left, top;
        float scale;
    };
    // Ordered from the largest minimum down, because the loop takes the first row that fits; the
    // last row accepts zero cells upwards. 11 cells fail 21, 17 and 13 and take the row for 10:
    // four columns at scale 1.25.
    static const Row rows[] = {
        {21, {175, 170}, {-33, -47}, 5, 0, 0, 0.8275f}, {17, {175, 170}, {-33, -13}, 5, 20, 6, 0.835f},
        {13, {175, 160}, {20, 6}, 4, 20, 6, 1.1f},      {10, {175, 160}, {20, 72}, 4, 18, 30, 1.25f},
        {7, {175, 160}, {20, 67}, 3, 114, 30, 1.475f},  {0, {175, 160}, {113, 167}, 3, 18, 71, 1.6f},
    };
    for (const Row& row : rows) {
        if (n < row.minCells) continue;
        grid.SetCellSize(row.cell);
        grid.SetSpacing(row.spacing);
        grid.SetConstraint(Engine::UI::GridLayoutGroup::Constraint::FixedColumnCount);
        grid.SetConstraintCount(row.columns);
        Engine::UI::RectOffset padding;
        padding.left = row.left;
        padding.top = row.top;
        grid.SetPadding(padding);
        return row.scale;
    }
    // Reached only by a negative count, and then the grid is left as it was.
    return 1.0f;
}

void LoadingScreenView::FreeForAllLayout(const MatchTypeInfo& matchType) {
    const std::string ruvanId = AccountHooks::CurrentRuvanId();
    if (auto* self = Displayer(_royaleRuvanDisplayer))
        self->ShowRuvan(ruvanId, AccountHooks::GetRuvanCurrentSkinId(ruvanId), AccountHooks::AccountName(), false,
                        SwapAnimationType::None);
    BuffNextFrame(_royaleRuvanDisplayer);
    _otherRuvanViewIndex = 0;

    auto* container = _ruvanPortraitsContainer.Get();
    auto* grid = _ruvanPortraitsGrid.Get();
    _characterSelectionPortraits.clear();
    if (!container || !grid) return;
    // Walks a copy of the child list, so that destroying children cannot change the sequence being
    // iterated.
    for (Engine::GameObject* child : std::vector<Engine::GameObject*>(container->Children())) Engine::Destroy(child);
    const int n = std::max(0, matchType.MaxParticipants - 1);
    const float scale = SetGridParameters(*grid, n);
    const int columns = grid->ConstraintCount();
    const int fullRowCells = columns * (n / columns);
    // Half a cell step for each empty place in the last row, which centres that row. With 11
    // cells, 4 columns and scale 1.25, eight cells fill whole rows and one place stays empty: (175
    // + 20) * 1 * 0.5 / 1.25 = 78. The division offsets the scale put on each cell object. When
    // the rows come out even, no index reaches fullRowCells and the shift goes unused.
    const float shift = (grid->CellSize().x + grid->Spacing().x) * static_cast<float>(columns + fullRowCells - n) *
                        0.5f / scale;
    for (int i = 0; i < n; ++i) {
        Engine::GameObject* cellObject = Engine::SceneManager::Instantiate(_ruvanPortraitTemplate, container);
        auto* cell = cellObject ? cellObject->GetComponent<LoadingPanelCharacterPortrait>() : nullptr;
        if (!cell) {
            Engine::Log::Error("Loading screen: the portrait template " + _ruvanPortraitTemplate +
                               " has no LoadingPanelCharacterPortrait");
            // A failed cell is skipped, so the portrait list can be shorter than n.
            continue;
        }
        cellObject->GetTransform().SetLocalScale(glm::vec3(scale, scale, 1.0f));
        cell->SetState(false);
        if (i >= fullRowCells)
            if (auto* moved = cell->ContainerTransform()) {
                auto p = moved->GetTransform().LocalPosition();
                moved->GetTransform().SetLocalPosition(p + glm::vec3(shift, 0, 0));
            }
        _characterSelectionPortraits.emplace_back(cell);
    }
}

float LoadingScreenView::DrawInterval(int maxPlayers) {
    const glm::vec2 range =
        maxPlayers < 13 ? _ruvanDisplayIntervalMinMaxBelow12Players : _ruvanDisplayIntervalMinMaxAbove12Players;
    // The upper bound is raised to the lower one if the configured range is reversed, because the
    // distribution requires min <= max.
    std::uniform_real_distribution<float> draw(range.x, std::max(range.x, range.y));
    return draw(_random);
}

void LoadingScreenView::PlayerRuvanInfoReceived(int playerId, int ruvanIndex, int teamId, const std::string& name,
                                                const std::string& skinId) {
    auto ruvan = GameDataHooks::GetRuvanByIndex(ruvanIndex);
    // Registration comes before the returns below, so it also happens for views without a match
    // and for repeated arrivals. An unknown index is registered for the pool under an empty ruvan
    // id.
    AccountHooks::RegisterSkinIdForMatchPlayerId(playerId, skinId);
    MatchClientHooks::RegisterForPool(ruvan ? ruvan->RuvanId : std::string(), skinId, teamId == _localTeamId);
    if (!_isMatchLoadingScreen) return;
    auto matchType = GameDataHooks::GetMatchTypeByID(_currentMatchTypeId);
    if (!matchType) return;
    if (matchType->IsTeamBasedMatch) {
        const PlayerInfoInDisplay info{name, ruvanIndex};
        if (IsDisplayed(teamId, info)) return;
        // Recorded on receipt and not on display, so a repeat that comes in while the first is
        // still waiting for its turn is dropped.
        _teamsPlayerInfoInDisplay[teamId].push_back(info);
    }
    const double now = Engine::Time::GameTime();
    // A handle and not a bare pointer, because the view may be gone when the delay ends. The
    // strings are captured by value, since the references need not outlive this call.
    Engine::Handle<LoadingScreenView> self(this);
    auto display = [self, ruvanIndex, teamId, name, skinId] {
        if (auto* view = self.Get()) view->DisplayPlayer(ruvanIndex, teamId, name, skinId);
    };
    // An arrival before the next free time is queued one interval behind it. With now at 10.0 and
    // nothing queued, a draw of 0.15 shows the first player at once and sets the next time to
    // 10.15; one arriving at 10.05 with a draw of 0.12 moves it to 10.27 and waits 0.22 seconds.
    if (now < _nextDisplayedRuvanTime) {
        _nextDisplayedRuvanTime += DrawInterval(matchType->MaxParticipants);
        // Runs even if the view was hidden meanwhile.
        PromiseUtils::WaitSeconds(static_cast<float>(_nextDisplayedRuvanTime - now)).Then(display);
    } else {
        _nextDisplayedRuvanTime = now + DrawInterval(matchType->MaxParticipants);
        display();
    }
}

void LoadingScreenView::DisplayPlayer(int ruvanIndex, int teamId, const std::string& name, const std::string& skinId) {
    auto matchType = GameDataHooks::GetMatchTypeByID(_currentMatchTypeId);
    if (!matchType) return;
    // Counted before a slot is sought, so a player for whom no stand or portrait is left still
    // shows in the total.
    ++_connectedRuvans;
    if (auto* text = _playersLoadedText.Get()) text->SetText(PlayersLoaded(_connectedRuvans, matchType->MaxParticipants));
    auto ruvan = GameDataHooks::GetRuvanByIndex(ruvanIndex);
    const std::string ruvanId = ruvan ? ruvan->RuvanId : std::string();
    if (matchType->IsTeamBasedMatch) {
        // Compared at display time, so a player received before LocalClientConnectionAck but shown
        // after it is placed by the acknowledged team.
        const bool ally = teamId == _localTeamId;
        auto& displayers = ally ? _teamsAllyRuvanDisplayer : _teamsEnemyRuvanDisplayer;
        auto& silhouettes = ally ? _teamsAllyRuvanSilhouettes : _teamsEnemyRuvanSilhouettes;
        int& index = ally ? _myTeamRuvanViewIndex : _enemyTeamRuvanViewIndex;
        const int k = index;
        // The indices start at -1 and TeamLayout sets them to 0, so a negative value means that no
        // team layout has run.
        if (k < 0) {
            Engine::Log::Error(std::string(ally ? "Invalid own team view index for loading screen: "
                                                : "Invalid enemy team view index for loading screen: ") +
                               std::to_string(k) + " is less than zero!");
            return;
        }
        if (k >= static_cast<int>(displayers.size())) {
            if (ally)
                Engine::Log::Warning("Not enough views for own team ruvans in loading screen!");
            else
                Engine::Log::Error("Not enough views for own enemy ruvans in loading screen!");
            return;
        }
        if (auto* displayer = Displayer(displayers[k])) {
            const std::string shown = displayer->CurrentName();
            // An ally slot that already shows a name keeps it, without the intro trigger.
            const bool keepName = ally && !shown.empty();
            displayer->ShowRuvan(ruvanId, skinId, keepName ? shown : name, !keepName, SwapAnimationType::None);
        }
        BuffNextFrame(displayers[k]);
        if (k < static_cast<int>(silhouettes.size()))
            if (auto* s = silhouettes[k].Get()) s->SetActive(false);
        ++index;
        return;
    }
    if (_otherRuvanViewIndex < 0) return;  // no layout ran for this view
    if (_otherRuvanViewIndex >= static_cast<int>(_characterSelectionPortraits.size())) {
        Engine::Log::Warning("Not enough views for other ruvans in loading screen!");
        return;
    }
    if (auto* cell = _characterSelectionPortraits[_otherRuvanViewIndex].Get()) {
        cell->SetData(ruvan ? ruvan->FullBodyPortrait : std::string());
        cell->SetState(true);
    }
    ++_otherRuvanViewIndex;
}

void LoadingScreenView::LocalClientConnectionAck(int localPlayerTeamId) {
    if (!_isMatchLoadingScreen) return;
    _localTeamId = localPlayerTeamId;
    auto matchType = GameDataHooks::GetMatchTypeByID(_currentMatchTypeId);
    if (matchType && matchType->IsTeamBasedMatch) {
        // The check leaves out entries already added by an arrival that came before the
        // acknowledgement. Only records move here; nothing is drawn again.
        for (const auto& pending : _pendingLocalTeamPlayerInfoForDisplay)
            if (!IsDisplayed(localPlayerTeamId, pending)) _teamsPlayerInfoInDisplay[localPlayerTeamId].push_back(pending);
        _pendingLocalTeamPlayerInfoForDisplay.clear();
    }
}

void LoadingScreenView::OnSuccessfulLogin(const std::string& loginName) {
    // The lobby's last authentication: a match in progress and its type.
    const auto& auth = Harlo::Quindle::Lobby::QuindleLobbyClient::LastAuthResponse;
    if (!auth || !auth->match_in_progress || !auth->game_type) return;
    const std::optional<std::string> gameType = auth->game_type;
    auto matchType = GameDataHooks::GetMatchTypeByID(*gameType);
    // An unknown match type goes on to set the name, just as a free-for-all does. A team match
    // stops here, because the name is written to the free-for-all stand.
    if (matchType && matchType->IsTeamBasedMatch) return;
    if (auto* displayer = Displayer(_royaleRuvanDisplayer)) displayer->SetCurrentName(loginName);
}

}  // namespace Ruvo::UI
