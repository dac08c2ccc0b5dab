/*
 * Keeps one generator, made on first use, whose address shuffled sequences hold.
 */
#include "foundation/pemrik/RandomHelper.h"

namespace Pemrik::Utils {

RandomSource& RandomHelper::Random() {
    static RandomSource random(RandomSource::TimeSeed());
    return random;
}

}  // namespace Pemrik::Utils
