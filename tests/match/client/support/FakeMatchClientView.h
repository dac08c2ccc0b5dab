/*
 * Answers the questions of MatchClientView from plain public fields, so a test changes the match
 * by assigning to them between calls. Requests made through the view are recorded in counters and
 * a list for the test to check afterwards. Asset listeners go through When, which runs or queues
 * them by the loaded flag, and the Load methods set that flag and release the queue through Run.
 */
#pragma once
// The match as the overlay and the HUDs see it, set by hand: answers are fields, the asset
// gates run their listeners when the test says the assets are loaded, and the requests to the
// match are counted. Installed for the test's lifetime.
#include <functional>
#include <map>
#include <vector>

#include "match/client/ui/MatchClientView.h"

namespace Ruvo::Match::Testing {

class FakeMatchClientView : public MatchClientView {
public:
    FakeMatchClientView() { MatchClientView::Install(this); }
    // Installs null rather than whichever view was there before, so a test that had another one
    // installed must install it again.
    ~FakeMatchClientView() override { MatchClientView::Install(nullptr); }

    bool inMatch = true;
    bool hasClient = true;
    // Assigning this flag directly changes the answer and lets later listeners run at once, but
    // those already queued stay queued. LoadBasicAssets does both.
    bool basicAssets = false;
    bool teamsAssets = false;
    std::string matchTypeId = "battle_royale";
    bool teams = false, respawn = false, tournament = false;
    bool captureCoin = false, baseBusters = false, quickAndDirty = false, territoryControl = false;
    bool fighting = false, spectate = false, locksCameraX = false, loadingScreen = false;
    // Borrowed pointers, here and in `players`: the view never deletes them, so the test keeps the
    // players alive while they are listed.
    Player* local = nullptr;
    std::vector<Player*> players;
    int requiredForVictory = 0;
    int structuresPerTeam = 0;
    std::map<int, ClientTeam> clientTeams;

    int spectateActivations = 0, exits = 0, quits = 0;
    std::vector<std::pair<int, int>> spectateKills;  // (dead, killer)

    void LoadBasicAssets() {
        // The flag goes up before the listeners run, so one that asks BasicAssetsLoaded gets true,
        // and one that registers a further listener has it run at once.
        basicAssets = true;
        Run(_basic);
    }
    void LoadTeamsAssets() {
        teamsAssets = true;
        Run(_teams);
    }

    bool InMatch() const override { return inMatch; }
    bool HasClient() const override { return hasClient; }
    bool BasicAssetsLoaded() const override { return basicAssets; }
    bool TeamsAssetsLoaded() const override { return teamsAssets; }
    void WhenBasicAssetsLoaded(std::function<void()> listener) override { When(basicAssets, _basic, std::move(listener)); }
    void WhenTeamsAssetsLoaded(std::function<void()> listener) override { When(teamsAssets, _teams, std::move(listener)); }
    std::string MatchTypeId() const override { return matchTypeId; }
    bool IsTeamsMatch() const override { return teams; }
    bool IsRespawnMatch() const override { return respawn; }
    bool IsTournament() const override { return tournament; }
    bool IsCaptureCoinMatch() const override { return captureCoin; }
    bool IsBaseBustersMatch() const override { return baseBusters; }
    bool IsQuickAndDirtyMatch() const override { return quickAndDirty; }
    bool IsTerritoryControlMatch() const override { return territoryControl; }
    bool FightingEnabled() const override { return fighting; }
    bool IsSpectateMode() const override { return spectate; }
    bool ArenaLocksCameraOnX() const override { return locksCameraX; }
    bool LoadingScreenVisible() const override { return loadingScreen; }
    Player* LocalPlayer() const override { return local; }
    std::vector<Player*> Players() const override { return players; }
    int CurrencyRequiredForVictory() const override { return requiredForVictory; }
    int StructuresPerTeam() const override { return structuresPerTeam; }
    // Returns a copy of the entry; an id that is not in the map gives an empty optional, not a
    // default team.
    std::optional<ClientTeam> Team(int teamId) const override {
        auto it = clientTeams.find(teamId);
        return it == clientTeams.end() ? std::nullopt : std::optional<ClientTeam>(it->second);
    }
    std::vector<int> TeamIds() const override {
        std::vector<int> ids;
        // The ids come out in ascending order, because the map is sorted by key.
        for (const auto& [id, team] : clientTeams) ids.push_back(id);
        return ids;
    }
    void ActivateSpectateMode() override {
        ++spectateActivations;
        // Entering spectate mode also changes the answer of IsSpectateMode, unlike
        // ExitSpectateMode, which only counts. A test that reuses the view has to reset `spectate`
        // itself.
        spectate = true;
    }
    void ExitSpectateMode() override { ++exits; }
    void ManualQuitMatch() override { ++quits; }
    void SpectatePlayerKilled(int deadPlayerId, int killerPlayerId) override {
        spectateKills.emplace_back(deadPlayerId, killerPlayerId);
    }

private:
    using Listeners = std::vector<std::function<void()>>;
    static void When(bool loaded, Listeners& list, std::function<void()> listener) {
        if (loaded)
            listener();
        else
            list.push_back(std::move(listener));
    }
    static void Run(Listeners& list) {
        Listeners now;
        // Taking the list out first leaves it empty, so a second load does not run the same
        // listeners again, and a listener that adds to the list cannot disturb this loop.
        now.swap(list);
        for (auto& listener : now) listener();
    }
    Listeners _basic, _teams;
};

}  // namespace Ruvo::Match::Testing
