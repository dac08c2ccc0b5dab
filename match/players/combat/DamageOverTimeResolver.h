#pragma once
// Damage over time of one receiver (authority): a record of Damage over Duration seconds is
// paid in one-second ticks through the owner's TakeDamage, so the ticks pass the owner's usual
// checks; the owner's death drops the pending ticks.
#include <vector>

#include "engine/core/Object.h"
#include "match/players/combat/DamageData.h"

namespace Ruvo::Match {

class IDamageReceiver;
class Player;

class DamageOverTimeResolver : public Engine::Component {
public:
    struct DOTData {
        double Time = 0.0;
        DamageData Data;
    };

    void Activate(IDamageReceiver& owner);
    void TakeDOTDamage(const DamageData& data);
    const std::vector<DOTData>& PendingTicks() const { return _authorityDOTData; }
    bool Activated() const { return _activated; }
    // The step's work (the fixed step runs it).
    void Tick(double now);

    void FixedUpdate() override;

private:
    IDamageReceiver* _owner = nullptr;
    Player* _player = nullptr;
    std::vector<DOTData> _authorityDOTData;
    bool _activated = false;
    int32_t _lastHp = 0;
};

}  // namespace Ruvo::Match
