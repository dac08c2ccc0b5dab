#pragma once
// A biased coin on a chance table of true (weight trueChance × 1000, truncated) and false (the
// rest of 1000). A chance of 1 or more always shows true; below 0.001 always false.
#include "foundation/pemrik/ChanceTable.h"

namespace Pemrik::Utils {

class Coin {
public:
    static constexpr int CHANCE_RESOLUTION = 1000;
    static const Coin FairCoin;

    explicit Coin(float trueChance);
    bool Flip() const { return _chanceTable.Roll(); }

private:
    ChanceTable<bool> _chanceTable;
};

}  // namespace Pemrik::Utils
