#pragma once
// Storage of one property value. Each kind uses its own member; a state keeps one
// of these per property, indexed by property index.
#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "engine/netcode/ProtocolToken.h"

namespace Engine::Net {

using EntityId = uint32_t;  // 0 = none

struct TransformValue {
    glm::vec3 position{0.0f};
    glm::vec3 euler{0.0f};  // degrees
};

struct PropertyValue {
    int32_t i = 0;          // integer, boolean (0/1), trigger occurrence count
    float f = 0.0f;         // float
    EntityId entity = 0;    // entity reference
    glm::vec3 v{0.0f};      // vector, rotation (Euler), transform position
    glm::vec3 r{0.0f};      // transform rotation (Euler)
    std::string s;          // string
    TokenPtr token;         // protocol token
};

}  // namespace Engine::Net
