#pragma once
// One crate on the authority: HP, kind, drop and per-team visibility. A damage receiver: an
// only-super kind ignores regular hits, an armoured kind loses one point per attack group,
// damage over time goes to its resolver (through the tick hook), and at 0 HP it reports its
// destroyer and destroys its object. Kinds that hide in grass are shown to a team only while
// one of its players is near (its team detector), for a second to everyone when hit, and for
// good once grass around it breaks.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "contracts/arena/ArenaForBots.h"
#include "contracts/match/MatchTeamIds.h"
#include "engine/core/Object.h"
#include "match/arena/crates/CratesPorts.h"
#include "match/players/combat/IDamageReceiver.h"

namespace Ruvo::Match {

class AuthorityArenaCrate : public Engine::Component, public IDamageReceiver, public IAuthorityArenaCrate {
public:
    static constexpr int ARMORED_CRATE_DAMAGE_TAKEN_PER_HIT = 1;
    static constexpr float VISIBILITY_DURATION_WHEN_TAKING_DAMAGE = 1.0f;
    static constexpr float PROXIMITY_ACTIVATION_DELAY = 0.5f;
    // Grass this close to a hidden crate hides it.
    static constexpr float NEAREST_GRASS_CHECK_RADIUS = 0.5f;

    // The crate's body on the crates layer, on the crate's object: the shots' hit tests and the
    // crate searches find crates through it, and it blocks walking like the crate's model. A
    // unit crate, as tall as the other arena bodies shots meet (centred on the position).
    static constexpr glm::vec3 BodySize{1.0f, 2.0f, 1.0f};
    static void AddBody(Engine::GameObject& object);

    // `hpMax` already chosen by the manager (golden, armoured or the match's crate HP).
    void Initialize(int id, const Data::ArenaCrateData& data, int hpMax);
    // A bare aiming copy on a client connected to a remote server: only the id.
    void InitializeAimingCopy(int id) { _id = id; }

    // Hidden kinds: the detector reports teams; `revealAll` is called once when the crate
    // becomes visible to everyone.
    void SetTeamDetector(std::unique_ptr<ICrateTeamDetector> detector) { _proximityDetector = std::move(detector); }
    std::function<void(const std::vector<int>&)> AllTeamIdsProvider;
    void SetVisibleForAll(const std::function<void()>& announce);

    std::function<void(AuthorityArenaCrate&, IBotPlayer* destroyer)> OnDestroyed;
    std::function<void(AuthorityArenaCrate&)> OnDamageTaken;
    // Hits with a duration are handed here (the damage-over-time resolver, which calls
    // TakeDamage with its ticks); without one they are dealt at once.
    std::function<void(const DamageData&)> TakeDOTDamage;
    // The team ids of the match for the reveal on a hit.
    std::function<std::vector<int>()> MatchTeamIds;

    // ---- IDamageReceiver / IEntityHp
    bool IsAlive() const override { return _hp > 0; }
    int TeamId() const override { return Ruvo::Match::MatchTeamIds::ENVIRONMENT_TEAM_ID; }
    bool IsProjectileObstacle() const override { return true; }
    void TakeDamage(const DamageData& damage) override;
    glm::vec3 Position() const override { return GetTransform().Position(); }
    bool CanLifeBeStolen() const override { return false; }
    int32_t HP() const override { return _hp; }
    int32_t HPMax() const override { return _hpMax; }
    HpChangedEvent& OnDamageReceiverHpChanged() override { return _hpChanged; }

    // ---- bots
    float HpRatio() const override { return _hpMax > 0 ? static_cast<float>(_hp) / static_cast<float>(_hpMax) : 0.0f; }
    bool IsGoldenCrate() const override { return _data && Data::ArenaCrateRules::IsGoldenCrate(_data->Type()); }
    bool IsInRoomWithAllDoorsLocked() const override { return false; }
    std::vector<IAIWeightEntity*> RoomDoors() const override { return {}; }
    bool IsVisibleToTeamId(int teamId) const override;
    float GetAIWeight(IBotPlayer& searcher, bool isFriendly, bool forceSameSurfaceLayer) override;
    Engine::Component& WeightComponent() override { return *this; }
    glm::vec3 WeightPosition() const override { return Position(); }

    int Id() const { return _id; }
    const Data::ArenaCrateData* CrateData() const { return _data; }
    const std::optional<Data::DropResult>& DropResult() const { return _dropResult; }
    void SetDropResult(std::optional<Data::DropResult> result) { _dropResult = result; }
    ArenaRoom* ContainingRoom() const { return _containingRoom; }
    void SetContainingRoom(ArenaRoom* room) { _containingRoom = room; }
    uint32_t SurfaceLayerMask() const { return _surfaceLayerMask; }
    void SetSurfaceLayerMask(uint32_t mask) { _surfaceLayerMask = mask; }
    bool HasTeamDetector() const { return _proximityDetector != nullptr; }
    bool VisibleForAll() const { return _visibilitySetForAll; }

private:
    HpChangedEvent _hpChanged;
    uint32_t _surfaceLayerMask = 0;
    const Data::ArenaCrateData* _data = nullptr;
    std::optional<Data::DropResult> _dropResult;
    int _id = -1;
    int _hp = 0;
    int _hpMax = 0;
    ArenaRoom* _containingRoom = nullptr;
    bool _isArmoredCrate = false;
    bool _isOnlyHitBySuper = false;
    std::vector<int> _attackGroupIdsThatDamagedCrate;
    std::unique_ptr<ICrateTeamDetector> _proximityDetector;
    bool _visibilitySetForAll = false;
};

}  // namespace Ruvo::Match
