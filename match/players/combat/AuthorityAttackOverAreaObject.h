#pragma once
// The lingering damage zone a projectile with area-over-time damage leaves where it ends. It
// exists only on the authority, deals its total area damage in one-second ticks to everything
// legitimate inside its radius, then removes itself. The bots read the live ones.
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "match/players/combat/AttackEventData.h"

namespace Ruvo::Match {

class AuthorityAttackOverAreaObject : public Engine::Component {
public:
    static const std::vector<AuthorityAttackOverAreaObject*>& ActiveAttacks() { return _activeAttacks; }

    void Initialize(const AOEOverAreaCreationData& data);
    float Radius() const { return _creationData.AOERadius; }
    glm::vec3 Position() const { return _creationData.Position; }
    void OnDestroy() override;

    // The amounts of the ticks at 0, 1, 2, ... s: ceil(total / duration) each while more than one
    // second is left, then what is left of the total (never below 0). A duration of 0 or less
    // has no ticks.
    static std::vector<int32_t> TickAmounts(int32_t aoeDamage, float duration);
    // The amounts dealt so far, in order (what tests and the debug display read).
    const std::vector<int32_t>& DealtTicks() const { return _dealtTicks; }

private:
    Engine::Routine DamageRoutine();
    void DealTick(int32_t amount);
    void RemoveFromActive();

    static inline std::vector<AuthorityAttackOverAreaObject*> _activeAttacks;
    AOEOverAreaCreationData _creationData;
    float _durationLeft = 0.0f;
    bool _activeAttackRemoved = false;
    std::vector<int32_t> _dealtTicks;
};

}  // namespace Ruvo::Match
