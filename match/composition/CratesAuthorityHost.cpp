// The crates' authority half over the real match: the processor's crate and currency rules,
// the arena's crate points, rooms and free tests, the teams and the player register, and the
// processor's pickups manager for the drops, the grass and the players' proximity for the crates
// that hide in grass. Every draw comes from the match's seeded source.
#include <algorithm>
#include <array>
#include <span>

#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/netcode/NetEntity.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "match/arena/Arena.h"
#include "match/arena/ArenaDoor.h"
#include "match/arena/ArenaGrassManager.h"
#include "match/arena/Destructible.h"
#include "match/arena/crates/ArenaCrateSpawnPoint.h"
#include "match/arena/crates/AuthorityArenaCrate.h"
#include "match/arena/crates/CratesPorts.h"
#include "match/arena/pickups/PickupTypes.h"
#include "match/composition/ArenaHostsInstall.h"
#include "match/composition/CompositionAccess.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchService.h"
#include "match/core/RuvoLayerMaskSettings.h"
#include "match/core/data/GameData.h"
#include "match/core/processors/BaseMatchTypeProcessor.h"
#include "match/core/teams/MatchTeamsManager.h"
#include "match/players/Player.h"
#include "match/players/ProximityDetector.h"

namespace Ruvo::Match::Composition {

namespace {

// The draw stream of the crate host (shuffles and drop rolls).
constexpr int32_t CratesRandomSalt = 0x43524154;

// Without the layer settings the mask is 0, which names no layer, so the overlap tests below have
// nothing to look for.
uint32_t Mask(Core::RuvoLayerMaskType type) {
    const Core::RuvoLayerMaskSettings* masks = MatchService::LayerMaskSettings();
    return masks ? masks->GetMask(type) : 0u;
}

// A hidden crate's team detector: a proximity detector component on the crate's object, its
// notifications forwarded while it lives. Deactivating it (or losing it) takes it off the crate.
class CrateProximityDetector final : public ICrateTeamDetector {
public:
    CrateProximityDetector(ProximityDetector& detector, std::function<void(int)> added, std::function<void(int)> removed)
        : _detector(&detector) {
        // The ids are kept because they are the only way to take these two callbacks off the
        // detector again.
        _addedId = detector.OnTeamIdAdded.Add(std::move(added));
        _removedId = detector.OnTeamIdRemoved.Add(std::move(removed));
    }
    // The crate's object takes the component with it; only the notifications are dropped here.
    ~CrateProximityDetector() override {
        // The handle is empty once the component has died with its crate or Deactivate() has run,
        // so the callbacks are not removed a second time or from a dead object.
        if (ProximityDetector* d = _detector.Get()) {
            d->OnTeamIdAdded.Remove(_addedId);
            d->OnTeamIdRemoved.Remove(_removedId);
        }
    }

    bool IsTeamIdInProximity(int teamId) const override {
        const ProximityDetector* d = _detector.Get();
        return d && d->IsTeamIdInProximity(teamId);
    }
    bool WasTeamIdEverDetected(int teamId) const override {
        const ProximityDetector* d = _detector.Get();
        return d && d->WasTeamIdEverDetected(teamId);
    }
    void ManuallyAddTeamIdsAsDetected(const std::vector<int>& teamIds) override {
        if (ProximityDetector* d = _detector.Get()) d->ManuallyAddTeamIdsAsDetected(teamIds);
    }
    void SuspendDetection(float seconds) override {
        if (ProximityDetector* d = _detector.Get()) d->SuspendDetection(seconds);
    }
    void Deactivate() override {
        ProximityDetector* d = _detector.Get();
        // The handle is cleared before the detector is shut down, so a callback that comes back
        // into this object finds no detector, and a second Deactivate() returns at once. The
        // callbacks are still attached while d->Deactivate() runs, so a notification sent from
        // there still gets through.
        _detector = {};
        if (!d) return;
        d->Deactivate();
        d->OnTeamIdAdded.Remove(_addedId);
        d->OnTeamIdRemoved.Remove(_removedId);
        Engine::Destroy(d);
    }

private:
    Engine::Handle<ProximityDetector> _detector;
    Engine::CallbackId _addedId{};
    Engine::CallbackId _removedId{};
};

// Answers the crates' questions from the match as it stands at each call; its own state is just
// the draw source and the grass listeners. RollDrop and Shuffle take from the same source, so
// adding, dropping or reordering a draw in either changes all later results for a given seed.
class CratesAuthorityHost final : public ICratesAuthorityHost {
public:
    // The match's seed is read once, here. A host made before the match has its configuration
    // would draw from seed 0 and keep doing so.
    CratesAuthorityHost() : _random(MatchRandom(CratesRandomSalt)) {}

    bool IsLocalPlay() const override { return MatchService::EnvironmentIsAuthorityAndClient(); }
    // The qualifier is needed: a plain IsTournament() would name this method and call itself
    // without end.
    bool IsTournament() const override { return Composition::IsTournament(); }
    ArenaCrateSettings GetCrateSettings() const override {
        ArenaCrateSettings settings;
        // Without a processor or a settings row, the fields keep the defaults of
        // ArenaCrateSettings.
        if (BaseMatchTypeProcessor* processor = Processor())
            if (auto s = processor->GetCrateSettings()) {
                settings.CratesPercent = s->CratesPercent;
                settings.CratesHp = s->CratesHp;
            }
        return settings;
    }
    int TotalCurrencyInCrates() const override {
        if (BaseMatchTypeProcessor* processor = Processor())
            if (auto s = processor->GetCurrencySettings()) return s->TotalInCrates;
        // The fallback is the default of a fresh CurrencySettings, not a fixed 0 as in
        // CurrencyRequiredForVictory().
        return CurrencySettings{}.TotalInCrates;
    }
    std::vector<CrateSpawnPointInfo> CrateSpawnPoints() const override {
        std::vector<CrateSpawnPointInfo> out;
        ::Arena* arena = CurrentArena();
        if (!arena || !arena->CrateSpawnPoints) return out;
        for (ArenaCrateSpawnPoint* point : *arena->CrateSpawnPoints)
            if (point) out.push_back({point->Position(), point->Type(), point->ContainingRoom()});
        return out;
    }
    const Data::ArenaCrateData* GetArenaCrateData(Data::ArenaCrateType type) const override {
        ::Ruvo::Data::GameData* data = ::Ruvo::Data::GameData::Instance();
        return data ? data->GetArenaCrateData(type) : nullptr;
    }
    std::optional<Data::DropResult> RollDrop(const Data::ArenaCrateData& data) override {
        // The drop table's roll (ArenaCrateRules::GetDrop) on the match's seeded source, so a
        // configuration and seed replay the same drops.
        const int total = Data::ArenaCrateRules::GetTotalWeight(data);
        // Each option's weight is taken off the draw until it reaches 0 or less. With weights 3
        // and 7, a draw of 5 leaves 2 after the first option and -5 after the second, so the
        // second is returned. When the total is 0, nothing is drawn and r starts at 0, so the
        // first option of weight 0 is taken.
        int r = total > 0 ? _random.Range(0, total) : 0;
        for (const auto& option : data._dropOptions) {
            r -= option.Weight;
            if (r <= 0) return Data::ArenaCrateRules::ReturnDropResult(option);
        }
        // A table without options ends up here, since the loop never runs; the caller gets no
        // drop.
        Engine::Log::Error("Invalid weight data");
        return std::nullopt;
    }
    void Shuffle(std::vector<CrateSpawnPointInfo>& points) override {
        // Each point gets a random key and the points are then put in key order: keys 40, 7 and 22
        // for A, B and C give B, C, A. This takes exactly one draw per point, so the number of
        // points decides where the stream stands afterwards.
        std::vector<std::pair<int32_t, size_t>> keys;
        keys.reserve(points.size());
        for (size_t i = 0; i < points.size(); ++i) keys.emplace_back(_random.Range(0, 0x7fffffff), i);
        // Only the keys are compared, and the stable sort leaves points with equal keys in their
        // incoming order, so the result depends on nothing but the draws and that order.
        std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<CrateSpawnPointInfo> shuffled;
        shuffled.reserve(points.size());
        for (const auto& key : keys) shuffled.push_back(points[key.second]);
        points = std::move(shuffled);
    }
    std::vector<int> PlayerIdsOfTeam(int teamId) const override {
        MatchTeamsManager* teams = Teams();
        return teams ? teams->AuthorityGetPlayerIdsByTeamId(teamId) : std::vector<int>{};
    }
    std::vector<int> AllTeamIds() const override {
        MatchTeamsManager* teams = Teams();
        return teams ? teams->AuthorityAllTeamIds() : std::vector<int>{};
    }
    std::vector<IBotPlayer*> Players() const override { return BotPlayers(); }
    const Engine::Net::Connection* HumanConnectionOfPlayer(int playerId) const override {
        MatchManager* manager = Manager();
        // A missing register is reported by an exception, because null is already the answer for a
        // player who is not human.
        if (!manager || !manager->AuthorityMatchPlayerManager)
            throw NoSuchPlayerException("No player register for player " + std::to_string(playerId));
        const MatchPlayerData data = manager->AuthorityMatchPlayerManager->GetDataOfPlayer(playerId);
        return data.IsHumanPlayer ? data.Connection : nullptr;
    }
    int TeamOfConnection(const Engine::Net::Connection* connection) const override {
        MatchManager* manager = Manager();
        if (!manager) return -1;
        // A null connection stands for the local player, and in local play any connection does, so
        // the register is not asked in either case.
        if (!connection || IsLocalPlay()) return manager->LocalPlayerTeamId();
        try {
            return manager->AuthorityMatchPlayerManager->GetDataOfPlayer(*connection).TeamId;
        } catch (const NoSuchPlayerException&) {
            // An unknown connection gives the same -1 as having no match manager.
            return -1;
        }
    }
    std::unique_ptr<ICrateTeamDetector> MakeTeamDetector(AuthorityArenaCrate& crate, float radius, float cooldown,
                                                         std::function<void(int)> added,
                                                         std::function<void(int)> removed) override {
        auto* detector = crate.GetGameObject().AddComponent<ProximityDetector>();
        // The detector is activated before the wrapper below subscribes, so anything it reports
        // during Activate() does not reach the added and removed callbacks. The component belongs
        // to the crate's object; the returned wrapper owns only the two subscriptions.
        detector->Activate(crate, radius, cooldown, AuthorityArenaCrate::PROXIMITY_ACTIVATION_DELAY);
        return std::make_unique<CrateProximityDetector>(*detector, std::move(added), std::move(removed));
    }
    bool WatchGrassAround(const glm::vec3& position, std::function<void()> destroyed) override {
        std::vector<Destructible*> found;
        for (Engine::Physics::Collider* collider : Engine::Physics::PhysicsWorld::OverlapSphere(
                 position, AuthorityArenaCrate::NEAREST_GRASS_CHECK_RADIUS, Mask(Core::RuvoLayerMaskType::Grass))) {
            // A grass collider sits under its destructible's object; one without is skipped.
            Destructible* destructible = collider ? collider->GetGameObject().GetComponentInParent<Destructible>() : nullptr;
            // Several colliders can lead to the same destructible. Keeping each one once gives it
            // a single listener, so its destruction is not reported once per collider.
            if (destructible && std::find(found.begin(), found.end(), destructible) == found.end())
                found.push_back(destructible);
        }
        // False tells the caller that no grass was found; the callback is then dropped and never
        // runs.
        if (found.empty()) return false;
        // All listeners share this one callback, and it lives as long as any of them holds it. It
        // runs for each watched destructible that reports its destruction, so with three of them
        // it can be called three times and has to cope with that.
        auto callback = std::make_shared<std::function<void()>>(std::move(destroyed));
        for (Destructible* destructible : found) {
            const int id = destructible->AddAuthorityDestroyedListener([callback](Destructible&) { (*callback)(); });
            // The handle does not keep the grass alive; together with the id it lets the
            // destructor remove the listener where the grass still exists.
            _grassWatches.push_back({Engine::Handle<Destructible>(destructible), id});
        }
        return true;
    }
    std::optional<glm::vec3> RandomGrassPosition(float minDistanceFromCenter, float maxDistanceFromCenter) override {
        ::Arena* arena = CurrentArena();
        ArenaGrassManager* grass = arena ? arena->GrassManager() : nullptr;
        if (!grass) return std::nullopt;
        bool found = false;
        const glm::vec3 position =
            grass->AuthorityGetInitialLayoutRandomGrassPosition(minDistanceFromCenter, maxDistanceFromCenter, found);
        // The position has meaning only when found was set, so it is not passed on otherwise.
        return found ? std::optional<glm::vec3>(position) : std::nullopt;
    }
    bool SolidWithin(const glm::vec3& position, float radius) const override {
        // A fixed buffer, as the golden crates' wall test asks for.
        static std::array<Engine::Physics::Collider*, 50> colliders{};
        // Only whether something was stored counts. Overlaps beyond the 50 places do not change
        // the answer, and the pointers left in the static buffer are never read.
        return Engine::Physics::PhysicsWorld::OverlapSphere(position, radius, std::span<Engine::Physics::Collider*>(colliders),
                                                            Mask(Core::RuvoLayerMaskType::ArenaSolid))
                   .stored > 0;
    }
    void OpenAllLockedDoors(ArenaRoom& room) override { room.AuthorityOpenAllLockedDoors(); }
    void CreateMultiplePickups(const PickupBurstRequest& request) override {
        BaseMatchTypeProcessor* processor = Processor();
        IPickupsManager* pickups = processor ? processor->PickupsManager() : nullptr;
        // Without a pickups manager the drop is lost: it is logged, but neither queued nor tried
        // again.
        if (!pickups) {
            Engine::Log::Warning("Match: Composition: crate drop without a pickups manager");
            return;
        }
        pickups->AuthorityCreateMultiplePickups(static_cast<int>(request.Type), static_cast<int>(request.Source),
                                                request.SpawnPosition, request.Amount);
    }
    CurrencySplit GetCurrencyTypeDistribution(int total) override {
        const bool tournament = IsTournament();
        std::vector<Data::PickupData> denominations;
        if (::Ruvo::Data::GameData* data = ::Ruvo::Data::GameData::Instance())
            for (int t = 0; t <= static_cast<int>(Data::PickupType::Key1); ++t) {
                // The loop covers the types from 0 up to and including Key1, so a currency type
                // numbered after Key1 would not be considered.
                const auto type = static_cast<Data::PickupType>(t);
                const bool wanted = tournament ? Data::PickupTypes::IsDiamondPickup(type)
                                               : Data::PickupTypes::IsRuvoCoinPickup(type);
                if (!wanted) continue;
                if (const Data::PickupData* pickup = data->GetPickupData(type)) denominations.push_back(*pickup);
            }
        // Denominations go in ascending order of value, and equal values stay in the order of
        // their type numbers.
        std::stable_sort(denominations.begin(), denominations.end(),
                         [](const auto& a, const auto& b) { return a.CurrencyValue < b.CurrencyValue; });
        // The type worth 1 is passed separately, so the split has a type to work with even when
        // the game data is missing and the list is empty.
        return SplitCurrencyTotal(total, denominations, Data::PickupTypes::GetCurrencyPickupTypeByValue(1, tournament));
    }
    uint32_t SurfaceAreaAt(const glm::vec3& position) const override {
        ::Arena* arena = CurrentArena();
        return arena ? arena->GetNavMeshSurfaceAreaAtPosition(position, true) : 0u;
    }
    PlayerEntityRef EntityIdOf(const IBotPlayer* player) const override {
        // AsPlayer takes a non-const pointer, hence the cast; the player is only read here.
        Player* p = AsPlayer(const_cast<IBotPlayer*>(player));
        // The result is 0 for a null player, for one that is not a Player and for one without a
        // network entity.
        return p && p->Entity() ? static_cast<PlayerEntityRef>(p->Entity()->Id()) : 0u;
    }

    ~CratesAuthorityHost() override {
        // Grass can outlive the host, and its listeners would go on calling the crates' callbacks
        // if they stayed. Grass that is already gone gives an empty handle and is skipped.
        for (auto& [handle, id] : _grassWatches)
            if (Destructible* destructible = handle.Get()) destructible->RemoveAuthorityDestroyedListener(id);
    }

private:
    SeededRandom _random;
    // The grass listeners of the hidden crates; they leave with the host.
    std::vector<std::pair<Engine::Handle<Destructible>, int>> _grassWatches;
};

}  // namespace

std::unique_ptr<ICratesAuthorityHost> MakeCratesAuthorityHost() { return std::make_unique<CratesAuthorityHost>(); }

}  // namespace Ruvo::Match::Composition
