#pragma once
// Anything whose hit points are shown or watched.
#include <cstdint>

#include "foundation/game/CallbackList.h"

namespace Ruvo::Match {

class IEntityHp {
public:
    using HpChangedEvent = Infrastructure::CallbackList<int32_t>;

    virtual ~IEntityHp() = default;
    virtual int32_t HP() const = 0;
    virtual int32_t HPMax() const = 0;
    // Raised with the new HP by the client copies that learn their HP from the authority.
    virtual HpChangedEvent& OnDamageReceiverHpChanged() = 0;
};

}  // namespace Ruvo::Match
