/*
 * Connects the team bases to the running match. Rules come from the processor and the match type,
 * coins knocked out of a base become pickups, and a structure's status goes to the clients or, in
 * local play, straight to the teams manager. In the other direction, a player standing on the drop
 * area of their own base hands over carried coins. The host has no state of its own and looks up
 * what it needs at each call.
 */
#include "match/composition/TeamBasesHost.h"

#include <algorithm>
#include <memory>

#include "contracts/arena/IPickupsManager.h"
#include "contracts/players/IBotPlayer.h"
#include "contracts/players/IPlayer.h"
#include "engine/core/Log.h"
#include "engine/netcode/NetworkLayer.h"
#include "match/arena/ArenaNetLinks.h"
#include "match/arena/bases/TeamBaseStructure.h"
#include "match/arena/bases/TeamBasesHost.h"
#include "match/composition/CompositionAccess.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchService.h"
#include "match/core/data/MatchTypeData.h"
#include "match/core/processors/BaseMatchTypeProcessor.h"
#include "match/core/teams/MatchTeamData.h"
#include "match/core/teams/MatchTeamsManager.h"
#include "match/players/Player.h"
#include "match/players/PlayerPickupsManager.h"
#include "match/players/combat/DamageOverTimeResolver.h"
#include "match/players/combat/DamageUtils.h"
#include "match/players/combat/IDamageDealer.h"

namespace Ruvo::Match::Composition {

namespace {

class TeamBasesHost : public ITeamBasesHost {
public:
    int StructureInitialCurrency() const override {
        BaseMatchTypeProcessor* processor = Processor();
        // A missing processor and a processor without structure settings both end as an empty
        // optional, and so as an initial currency of 0.
        auto settings = processor ? processor->GetStructureSettings() : std::nullopt;
        return settings ? settings->InitialCurrency : 0;
    }
    float CurrencyInStructureRatioToDropFromTakingDamage() const override {
        MatchManager* manager = Manager();
        const auto* type = manager ? manager->MatchTypeData() : nullptr;
        return type ? type->CurrencyInStructureRatioToDropFromTakingDamage() : 0.0f;
    }
    void DropBaseCurrency(int coins, bool split, const glm::vec3& position, IDamageDealer* dealer) override {
        BaseMatchTypeProcessor* processor = Processor();
        IPickupsManager* pickups = processor ? processor->PickupsManager() : nullptr;
        if (!pickups) {
            Engine::Log::Warning("Match: Composition: a base's coins without a pickups manager");
            return;
        }
        // A dealer that is null or not a player gives a null collector; the drop is made all the
        // same.
        auto* collector = dynamic_cast<IPlayer*>(dealer);
        pickups->AuthorityCreateBaseDrop(split ? IPickupsManager::PlayerDrop::CurrencyTotal
                                               : IPickupsManager::PlayerDrop::DefaultCurrencyCoins,
                                         coins, position, collector);
    }
    void DamageDealtToTarget(IDamageReceiver& target, const DamageData& damage) override {
        Ruvo::Infrastructure::Weapons::DamageUtils::AuthorityDamageDealtToTarget(target, damage);
    }
    // Prepares the structure for damage over time and returns the callback that feeds it. A
    // resolver already on the object is reused, so a repeated call does not add a second one that
    // would work beside the first.
    std::function<void(const DamageData&)> StartDamageOverTime(TeamBaseStructure& structure) override {
        auto* resolver = structure.GetGameObject().GetComponent<DamageOverTimeResolver>();
        if (!resolver) resolver = structure.GetGameObject().AddComponent<DamageOverTimeResolver>();
        resolver->Activate(structure);
        // The callback may be kept longer than the component lives. It therefore captures a handle
        // and asks it each time, where a raw pointer could dangle; once the handle gives null, the
        // damage is ignored.
        Engine::Handle<DamageOverTimeResolver> handle(resolver);
        return [handle](const DamageData& damage) {
            if (DamageOverTimeResolver* r = handle.Get()) r->TakeDOTDamage(damage);
        };
    }
    void SendStructureStatus(const Engine::Net::Connection* connection, int teamId, int teamStructureId,
                             int hp) override {
        // In local play the teams manager is updated directly and the connection is not used.
        if (MatchService::EnvironmentIsAuthorityAndClient()) {
            if (MatchTeamsManager* teams = Teams()) teams->LocalPlayTeamBaseStructureStatusUpdate(teamId, teamStructureId, hp);
            return;
        }
        MatchManager* manager = Manager();
        Engine::Net::NetworkLayer* layer = manager ? manager->Layer() : nullptr;
        // Sent only from a running server layer; in any other state the update is dropped.
        if (layer && layer->IsRunning() && layer->IsServer()) ArenaNetEvents::TeamBaseStructureStatus(*layer, connection, hp, teamId, teamStructureId);
    }

    int TeamCurrency(int teamId) const override {
        MatchTeamsManager* teams = Teams();
        return teams ? teams->AuthorityGetTeamBaseCurrency(teamId) : 0;
    }
    int RequiredForVictory() const override { return CurrencyRequiredForVictory(); }
    std::vector<IBotPlayer*> TeamPlayers(int teamId) const override {
        std::vector<IBotPlayer*> members;
        for (IBotPlayer* player : BotPlayers())
            if (player && player->TeamId() == teamId) members.push_back(player);
        return members;
    }
    // Moves coins from a player to the base, at most as many as it still lacks for victory; the
    // rest stay with the player. With 10 required, 7 in the base and 5 carried, min(5, 3) moves 3,
    // leaving the base at 10 and the player with 2.
    void PlayerIsOnBaseDropArea(int baseTeamId, IBotPlayer& player) override {
        if (MatchService::EnvironmentIsClientOnly()) return;
        Player* member = AsPlayer(&player);
        MatchTeamsManager* teams = Teams();
        MatchTeamData* team = teams ? teams->AuthorityGetMatchTeamDataById(baseTeamId) : nullptr;
        // Another team's area does nothing for the player. The pickups manager is checked before
        // the team is credited, because otherwise the base could gain coins that nobody paid.
        if (!member || !team || member->TeamId() != baseTeamId || !member->PickupsManager()) return;
        const int carried = member->Currency(true);
        const int moved = std::min(carried, CurrencyRequiredForVictory() - team->Currency());
        // Covers a player with no coins and a base already at or above the requirement. Without
        // this return a negative amount would flow backwards, from the base to the player: 12 held
        // against 10 required would give -2.
        if (moved <= 0) return;
        team->AddCurrency(moved);
        member->PickupsManager()->AddCurrency(-moved);
    }
};

}  // namespace

// Ownership of the host passes to ITeamBasesHost.
void InstallTeamBasesHost() { ITeamBasesHost::Install(std::make_unique<TeamBasesHost>()); }

}  // namespace Ruvo::Match::Composition
