#pragma once
#include <string>

#include "engine/core/Object.h"

namespace Pemrik::ObjectPool {

// Carried by every instance a pool makes: the template it was made from.
class PoolTemplate : public Engine::Component {
public:
    std::string SourceTemplate;
};

}  // namespace Pemrik::ObjectPool
