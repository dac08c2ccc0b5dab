#pragma once
// The super-shot charge bar (replicated, 0..100, written on the authority): refilled once per
// second by the character's rate while fighting, raised by bonuses, emptied by a super shot.
#include <memory>

namespace Ruvo::Match {

class Player;

class PlayerSuperShotChargeManager {
public:
    static constexpr int FULL_CHARGE_BAR_VALUE = 100;

    ~PlayerSuperShotChargeManager();
    void Initialize(Player& player);
    bool IsSuperChargebarFull() const;
    void AuthorityFillSuperShotChargeBar(int chargeBonus);
    void AuthorityResetSuperShotChargeBar();
    // One refill tick (the timer chain's step; public for the chain's owner and tests).
    void RefillTick();

private:
    void ScheduleTick();

    Player* _player = nullptr;
    // Guards the timer chain against a destroyed manager.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Ruvo::Match
