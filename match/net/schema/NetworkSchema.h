#pragma once
// The network schema of the match as the engine's tables: the four states with
// their templates, the movement command and the 39 events, each with its sender
// rule, typed event objects, its dispatcher to the listener interfaces and its
// receipt check. Every layer of the process shares one instance.
#include <memory>

#include "engine/netcode/Schema.h"

namespace Ruvo::Match::Net {

class NetworkSchema {
public:
    // The process's schema, built on first use and then only read.
    static const std::shared_ptr<Engine::Net::Schema>& Shared();
    // A fresh, separate build.
    static std::shared_ptr<Engine::Net::Schema> Build();
};

}  // namespace Ruvo::Match::Net
