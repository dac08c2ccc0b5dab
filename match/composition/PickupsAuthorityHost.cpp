// The pickups' authority half over the real match: the processor's currency rules, the arena's
// spawn points, doors and free tests, and the collector's own managers.
#include <algorithm>

#include "engine/netcode/NetEntity.h"
#include "match/arena/Arena.h"
#include "match/arena/ArenaDoor.h"
#include "match/arena/pickups/PickupSpawnPoint.h"
#include "match/arena/pickups/PickupsPorts.h"
#include "match/composition/ArenaHostsInstall.h"
#include "contracts/players/IBotPlayer.h"
#include "match/composition/CompositionAccess.h"
#include "match/core/MatchManager.h"
#include "match/core/processors/BaseMatchTypeProcessor.h"
#include "match/core/teams/MatchTeamData.h"
#include "match/core/teams/MatchTeamsManager.h"
#include "match/players/Player.h"
#include "match/players/PlayerLifeManager.h"
#include "match/players/PlayerPickupsManager.h"
#include "match/players/PlayerPositionManager.h"
#include "match/players/PlayerSpeedManager.h"
#include "match/players/PlayerSuperShotChargeManager.h"

namespace Ruvo::Match::Composition {

namespace {


// Reads go to the match manager, the processor and the arena, effects to the managers of the
// player concerned. Apart from the currency settings everything is looked up per call: a query
// without its source gives a neutral value, and an effect without its manager does nothing.
class PickupsAuthorityHost final : public IPickupsAuthorityHost {
public:
    double ServerTime() const override { return Composition::ServerTime(); }
    bool IsInMatch() const override { return Manager() != nullptr; }
    bool MatchEnded() const override {
        MatchManager* manager = Manager();
        // Having no match counts as an ended one, so a caller that stops at the end also stops
        // when there is no manager.
        return !manager || manager->MatchEnded();
    }
    bool IsTournament() const override { return Composition::IsTournament(); }
    bool IsTeamCurrencyMatch() const override {
        MatchManager* manager = Manager();
        return manager && (manager->IsBaseBustersMatch() || manager->IsQuickAndDirtyMatch());
    }
    const CurrencySettings& GetCurrencySettings() override {
        // Read once per host (one host per manager, one manager per match): the processor's
        // record where the match settings have one, the arena's defaults otherwise.
        if (!_settingsRead) {
            // Set before the processor is asked, so the first call decides for the host's whole
            // life. If no processor or no record is there at that moment, the defaults stay even
            // when one appears later; the first call must therefore come after the processor is in
            // place.
            _settingsRead = true;
            if (BaseMatchTypeProcessor* processor = Processor())
                if (auto s = processor->GetCurrencySettings()) {
                    // Copied field by field between two separate types. A field added to the
                    // record has to be added here as well, or the arena goes on using its own
                    // default for it.
                    _settings.SpawnCooldown = s->SpawnCooldown;
                    _settings.SpawnedValue = s->SpawnedValue;
                    _settings.RequiredForVictory = s->RequiredForVictory;
                    _settings.MaxToSpawn = s->MaxToSpawn;
                    _settings.MaxToDropWhenKilled = s->MaxToDropWhenKilled;
                    _settings.MaxPerPlayer = s->MaxPerPlayer;
                    _settings.TotalInCrates = s->TotalInCrates;
                    _settings.FixedDropWhenKilled = s->FixedDropWhenKilled;
                    _settings.WinnerCurrencyBonus = s->WinnerCurrencyBonus;
                }
        }
        return _settings;
    }
    bool IsPositionFreeForPickup(const glm::vec3& position) const override {
        ::Arena* arena = CurrentArena();
        // Without an arena no position counts as free. The radius is the one PickupsClientHost
        // uses, so both halves apply the same test.
        return arena && arena->IsPositionFreeForPickup(position, PickupFreeRadius);
    }
    uint32_t SurfaceAreaAt(const glm::vec3& position) const override {
        ::Arena* arena = CurrentArena();
        // The flag asks for the extended search, as PlayersMatchView does, so a pickup and a
        // player at the same spot are given the same surface area. Zero is the answer without an
        // arena.
        return arena ? arena->GetNavMeshSurfaceAreaAtPosition(position, true) : 0u;
    }
    std::vector<IBotPlayer*> Players() const override { return BotPlayers(); }
    std::vector<PickupSpawnPointInfo> PickupSpawnPoints() const override {
        std::vector<PickupSpawnPointInfo> out;
        ::Arena* arena = CurrentArena();
        if (!arena || !arena->PickupSpawnPoints) return out;
        for (PickupSpawnPoint* point : *arena->PickupSpawnPoints)
            if (point) out.push_back({point->Position(), point->Type(), point->TypeInTournament()});
        return out;
    }
    std::vector<glm::vec3> CurrencySpawnDoors() const override {
        std::vector<glm::vec3> out;
        if (::Arena* arena = CurrentArena())
            for (ArenaCurrencySpawnDoor* door : arena->CurrencySpawnDoors())
                if (door) out.push_back(door->GetTransform().Position());
        return out;
    }
    // Prefers the last position inside the arena kept by the position manager. The current
    // position is only the fallback, for a bot player with no Player or no position manager behind
    // it.
    glm::vec3 LastPositionInArena(IBotPlayer& player) const override {
        Player* p = AsPlayer(&player);
        if (p && p->PositionManager()) return p->PositionManager()->ClientAndAuthorityLastPositionInArena;
        return player.Position();
    }
    void AddCurrency(IBotPlayer& player, int amount) override {
        if (Player* p = AsPlayer(&player); p && p->PickupsManager()) p->PickupsManager()->AddCurrency(amount);
    }
    // Credits the collector's team, found through the player's team id, and leaves the player's
    // own currency alone. Nothing happens when the match has no teams manager or the id finds no
    // team.
    void AddTeamCurrency(IBotPlayer& player, int amount) override {
        Player* p = AsPlayer(&player);
        MatchTeamsManager* teams = Teams();
        if (!p || !teams) return;
        if (MatchTeamData* team = teams->AuthorityGetMatchTeamDataById(p->TeamId())) team->AddCurrency(amount);
    }
    void AddToBuffPickupsCount(IBotPlayer& player, int count) override {
        if (Player* p = AsPlayer(&player); p && p->PickupsManager()) p->PickupsManager()->AddToBuffPickupsCount(count);
    }
    void Heal(IBotPlayer& player, int hp) override {
        if (Player* p = AsPlayer(&player); p && p->LifeManager()) p->LifeManager()->Heal(hp);
    }
    void IncreaseHPMax(IBotPlayer& player, int hp) override {
        if (Player* p = AsPlayer(&player); p && p->LifeManager()) p->LifeManager()->IncreaseHPMax(hp);
    }
    void ChangeDamageIncreaseRatio(IBotPlayer& player, int amount) override {
        if (Player* p = AsPlayer(&player)) p->ChangeDamageIncreaseRatio(amount);
    }
    void ModifySpeed(IBotPlayer& player, float increase, float duration) override {
        if (Player* p = AsPlayer(&player); p && p->SpeedManager()) p->SpeedManager()->AuthorityModifySpeed(increase, duration);
    }
    void FillSuperShotChargeBar(IBotPlayer& player, int points) override {
        if (Player* p = AsPlayer(&player); p && p->SupershotChargeManager())
            p->SupershotChargeManager()->AuthorityFillSuperShotChargeBar(points);
    }
    void AddKeys(IBotPlayer& player, int keys) override {
        if (Player* p = AsPlayer(&player); p && p->PickupsManager()) p->PickupsManager()->AuthorityAddKeys(keys);
    }
    // Zero means that there is no entity. PickupsClientHost::HasPlayerEntity turns zero down for
    // the same reason, so the value can be passed on without a separate flag.
    PlayerEntityRef EntityIdOf(const IBotPlayer* player) const override {
        // The const is cast away only to call AsPlayer; the player is just read here.
        Player* p = AsPlayer(const_cast<IBotPlayer*>(player));
        return p && p->Entity() ? static_cast<PlayerEntityRef>(p->Entity()->Id()) : 0u;
    }
    IBotPlayer* AsArenaPlayer(Player* player) const override {
        // The upcast selects the interface that AsBotPlayer is given. Null is filtered out first
        // and stays null.
        return player ? AsBotPlayer(static_cast<IPlayer*>(player)) : nullptr;
    }

private:
    bool _settingsRead = false;
    // Holds the arena's defaults until the first GetCurrencySettings. That method returns a
    // reference to this field, so the reference is good only as long as the host lives.
    CurrencySettings _settings;
};

}  // namespace

std::unique_ptr<IPickupsAuthorityHost> MakePickupsAuthorityHost() { return std::make_unique<PickupsAuthorityHost>(); }

}  // namespace Ruvo::Match::Composition
