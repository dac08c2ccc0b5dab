/*
 * Answers the overlay's questions by looking up the current match manager on each call and
 * following its pointers to the teams, processor, arena or camera. Nothing is cached, so an answer
 * follows the match as it starts, changes or ends. A missing link on the way yields a neutral
 * value such as false, 0, an empty list or nullopt. Current() picks between this view and an
 * installed replacement.
 */
#include "match/client/ui/MatchClientView.h"

#include "contracts/matchclient/IMatchCameraManager.h"
#include "engine/core/Object.h"
#include "match/arena/Arena.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchService.h"
#include "match/core/data/MatchTypeData.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/core/processors/BaseMatchTypeProcessor.h"
#include "match/core/teams/MatchTeamData.h"
#include "match/core/teams/MatchTeamsManager.h"
#include "match/players/Player.h"
#include "shell/ui/LoadingScreen.h"

namespace Ruvo::Match {

namespace {

// The view over the client's real match manager.
class RealMatchClientView final : public MatchClientView {
public:
    // Both conditions count: the service must report a match and a manager must exist. The two
    // asset queries build on this, so they are false outside a match.
    bool InMatch() const override { return MatchService::IsInMatch() && MatchManager::Current() != nullptr; }
    bool HasClient() const override { return MatchService::EnvironmentHasClient(); }
    bool BasicAssetsLoaded() const override { return InMatch() && MatchService::AllClientBasicAssetsLoaded(); }
    bool TeamsAssetsLoaded() const override { return InMatch() && MatchService::AllClientTeamsAssetsLoaded(); }
    // Registration goes straight to the service without asking InMatch, so a listener can be
    // handed over before a match manager exists.
    void WhenBasicAssetsLoaded(std::function<void()> listener) override {
        MatchService::ClientRegisterForBasicAssetsLoaded(std::move(listener));
    }
    void WhenTeamsAssetsLoaded(std::function<void()> listener) override {
        MatchService::ClientRegisterForTeamsAssetsLoaded(std::move(listener));
    }
    std::string MatchTypeId() const override {
        const MatchManager* m = MatchManager::Current();
        const auto* type = m ? m->MatchTypeData() : nullptr;
        return type ? type->ID() : std::string();
    }
    // The match-type queries share Ask, so false means either "not this type" or "no match".
    // Callers that need to tell these apart must check InMatch as well.
    bool IsTeamsMatch() const override { return Ask(&MatchManager::IsTeamsMatch); }
    bool IsRespawnMatch() const override { return Ask(&MatchManager::IsRespawnMatch); }
    bool IsTournament() const override { return Ask(&MatchManager::IsTournament); }
    bool IsCaptureCoinMatch() const override { return Ask(&MatchManager::IsCaptureCoinMatch); }
    bool IsBaseBustersMatch() const override { return Ask(&MatchManager::IsBaseBustersMatch); }
    bool IsQuickAndDirtyMatch() const override { return Ask(&MatchManager::IsQuickAndDirtyMatch); }
    bool IsTerritoryControlMatch() const override { return Ask(&MatchManager::IsTerritoryControlMatch); }
    bool FightingEnabled() const override {
        const MatchManager* m = MatchManager::Current();
        return m && m->MatchFightingEnabled;
    }
    bool IsSpectateMode() const override {
        const MatchManager* m = MatchManager::Current();
        return m && m->IsSpectateMode;
    }
    bool ArenaLocksCameraOnX() const override {
        const ::Arena* arena = CurrentArena();
        return arena && arena->LockCameraOnXAxis();
    }
    bool LoadingScreenVisible() const override {
        const UI::LoadingScreen* loading = UI::LoadingScreen::Main();
        return loading && loading->IsVisible();
    }
    Player* LocalPlayer() const override {
        const MatchManager* m = MatchManager::Current();
        const IPlayer* local = m ? m->LocalPlayer() : nullptr;
        // The manager gives out a const interface pointer, while users of the view need a Player
        // they can change. The dynamic_cast yields null if the local player is some other IPlayer
        // implementation.
        return local ? dynamic_cast<Player*>(const_cast<IPlayer*>(local)) : nullptr;
    }
    std::vector<Player*> Players() const override {
        std::vector<Player*> out;
        const MatchManager* m = MatchManager::Current();
        const auto* entities = m ? m->PlayerEntitiesManager() : nullptr;
        if (!entities) return out;
        for (IPlayer* p : entities->Players())
            if (auto* player = dynamic_cast<Player*>(p)) out.push_back(player);
        return out;
    }
    int CurrencyRequiredForVictory() const override {
        const MatchManager* m = MatchManager::Current();
        BaseMatchTypeProcessor* processor = m ? m->Processor() : nullptr;
        // Access has to be allowed before the settings are requested. A result of 0 therefore also
        // covers no match, access not allowed yet and a match type without currency settings, and
        // should not be taken as a goal already reached.
        if (!processor || !processor->IsSettingsAccessAllowed()) return 0;
        auto settings = processor->GetCurrencySettings();
        return settings ? settings->RequiredForVictory : 0;
    }
    int StructuresPerTeam() const override {
        const MatchManager* m = MatchManager::Current();
        const MatchTeamsManager* teams = m ? m->TeamsManager() : nullptr;
        return teams ? teams->ClientStructuresPerTeam() : 0;
    }
    std::optional<ClientTeam> Team(int teamId) const override {
        const MatchManager* m = MatchManager::Current();
        const MatchTeamsManager* teams = m ? m->TeamsManager() : nullptr;
        const MatchTeamData* team = teams ? teams->ClientGetMatchTeamDataById(teamId) : nullptr;
        // An unknown team gives nullopt, which keeps it distinct from a known team whose score is
        // 0.
        if (!team) return std::nullopt;
        return ClientTeam{team->ClientUIOrder(), team->Score()};
    }
    std::vector<int> TeamIds() const override {
        std::vector<int> out;
        const MatchManager* m = MatchManager::Current();
        const MatchTeamsManager* teams = m ? m->TeamsManager() : nullptr;
        if (!teams) return out;
        for (const MatchTeamData* team : teams->ClientTeams())
            if (team) out.push_back(team->Id());
        return out;
    }
    void ActivateSpectateMode() override {
        if (MatchManager* m = MatchManager::Current()) m->ActivateSpectateMode();
    }
    void ExitSpectateMode() override {
        if (MatchManager* m = MatchManager::Current()) m->ExitSpectateMode();
    }
    void ManualQuitMatch() override {
        if (MatchManager* m = MatchManager::Current()) m->ManualQuitMatch();
    }
    void SpectatePlayerKilled(int deadPlayerId, int killerPlayerId) override {
        const MatchManager* m = MatchManager::Current();
        // The camera is told only if it implements IMatchCameraManager; a null or different camera
        // makes the cast null and the call does nothing.
        if (auto* camera = m ? dynamic_cast<IMatchCameraManager*>(m->MatchCamera()) : nullptr)
            camera->PlayerWasKilled(deadPlayerId, killerPlayerId);
    }

private:
    // Takes a pointer to a const MatchManager method, so the null check stands in one place.
    // FightingEnabled and IsSpectateMode read data members and so repeat the check themselves.
    bool Ask(bool (MatchManager::*query)() const) const {
        const MatchManager* m = MatchManager::Current();
        return m && (m->*query)();
    }
    // Walks from manager to processor to arena object to its Arena component, and gives null as
    // soon as one is missing. The leading :: names the global Arena class.
    static const ::Arena* CurrentArena() {
        const MatchManager* m = MatchManager::Current();
        BaseMatchTypeProcessor* processor = m ? m->Processor() : nullptr;
        Engine::GameObject* object = processor ? processor->ArenaObject() : nullptr;
        return object ? object->GetComponent<::Arena>() : nullptr;
    }
};

// Returns a reference to the pointer, so Install can write through it and Current can read it. As
// a function-local static it is ready on first use, whatever the order in which other globals are
// set up.
MatchClientView*& Installed() {
    static MatchClientView* view = nullptr;
    return view;
}

}  // namespace

MatchClientView& MatchClientView::Current() {
    static RealMatchClientView real;
    MatchClientView* view = Installed();
    return view ? *view : real;
}

// The pointer is stored without taking ownership: an installed view must stay alive until it is
// replaced. Installing nullptr brings back the real view.
void MatchClientView::Install(MatchClientView* view) { Installed() = view; }

}  // namespace Ruvo::Match
