#pragma once
// How a match ends on the authority: the processor builds one flow and the match manager runs
// it once.
#include "engine/core/Promise.h"

namespace Ruvo::Match {

class IEndMatchFlow {
public:
    virtual ~IEndMatchFlow() = default;
    virtual Engine::Promise<void> Execute() = 0;
};

}  // namespace Ruvo::Match
