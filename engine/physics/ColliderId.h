#pragma once
// A handle to a collider of a CollisionWorld. A removed collider's handle stays invalid
// even when its slot is reused.
#include <cstdint>
#include <functional>

namespace Engine::Physics {

struct ColliderId {
    uint32_t index = 0xFFFFFFFFu;
    uint32_t generation = 0;

    bool IsNull() const { return index == 0xFFFFFFFFu; }
    bool operator==(const ColliderId&) const = default;
};

}  // namespace Engine::Physics
