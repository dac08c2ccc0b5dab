#include "foundation/pemrik/Coin.h"

#include <algorithm>

namespace Pemrik::Utils {

const Coin Coin::FairCoin(0.5f);

Coin::Coin(float trueChance) {
    // Clamped before the conversion, which is undefined for values out of int's range (and
    // NaN counts as 0); the weights are the same as without the clamp.
    const float product = trueChance * CHANCE_RESOLUTION;
    const float scaled = product == product ? std::clamp(product, -1.0f, 2.0f * CHANCE_RESOLUTION) : 0.0f;
    const int w = static_cast<int>(scaled);
    _chanceTable.RegisterChance(true, w);
    _chanceTable.RegisterChance(false, CHANCE_RESOLUTION - w);
}

}  // namespace Pemrik::Utils
