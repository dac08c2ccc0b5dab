#pragma once
#include <string>

#include "engine/core/Object.h"

namespace Harlo::ObjectPool {

// Carried by every instance a pool makes: the template it was made from, by which returning
// the instance alone finds its pool.
class PoolTemplate : public Engine::Component {
public:
    std::string SourceTemplate;
};

}  // namespace Harlo::ObjectPool
