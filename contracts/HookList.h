#pragma once
// A class-wide list of argument-less listeners for the notifications a neighbour raises: the
// engine's observer list, raised with Raise.
#include "engine/core/CallbackList.h"

namespace Contracts {

class HookList : public Engine::CallbackList<> {
public:
    void Raise() const { Invoke(); }
};

}  // namespace Contracts
