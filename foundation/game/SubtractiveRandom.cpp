/*
 * Fills a table from the seed, then makes each draw by subtracting two entries and storing the
 * result back, so each draw shapes later ones. Slot 0 is unused.
 */
#include "foundation/game/SubtractiveRandom.h"

#include <cstdlib>

#include "foundation/korvel/WrappingInt.h"

using Korvel::Math2::Detail::WrapAdd;
using Korvel::Math2::Detail::WrapSub;

SubtractiveRandom::SubtractiveRandom(int32_t seed) : _seedArray{} {
    // The absolute value of INT32_MIN does not fit in 32 bits. Seeds 5 and -5 give the same
    // sequence.
    const int32_t subtraction = seed == INT32_MIN ? INT32_MAX : std::abs(seed);
    int32_t mj = MSEED - subtraction;
    _seedArray[55] = mj;
    int32_t mk = 1;
    for (int i = 1; i < 55; ++i) {
        // 21 and 55 share no factor, so this visits each slot from 1 to 54 once: 21, 42, 8 and so
        // on.
        const int ii = (21 * i) % 55;
        _seedArray[ii] = mk;
        mk = WrapSub(mj, mk);
        if (mk < 0) mk = WrapAdd(mk, MBIG);
        mj = _seedArray[ii];
    }
    for (int k = 1; k < 5; ++k) {
        for (int i = 1; i < 56; ++i) {
            _seedArray[i] = WrapSub(_seedArray[i], _seedArray[1 + (i + 30) % 55]);
            if (_seedArray[i] < 0) _seedArray[i] = WrapAdd(_seedArray[i], MBIG);
        }
    }
    _inext = 0;
    _inextp = 21;
}

int32_t SubtractiveRandom::NextRaw() {
    if (++_inext >= 56) _inext = 1;
    if (++_inextp >= 56) _inextp = 1;
    int32_t r = WrapSub(_seedArray[_inext], _seedArray[_inextp]);
    // Keeps MBIG itself out of the results, so NextUnit stays below 1.
    if (r == MBIG) {
        r = MBIG - 1;
    } else if (r < 0) {
        r = WrapAdd(r, MBIG);
    }
    _seedArray[_inext] = r;
    return r;
}

double SubtractiveRandom::NextUnit() { return NextRaw() * (1.0 / MBIG); }

int32_t SubtractiveRandom::NextBounded(int32_t lo, int32_t hi) {
    const int64_t span = int64_t{hi} - int64_t{lo};
    return WrapAdd(static_cast<int32_t>(NextUnit() * static_cast<double>(span)), lo);
}
