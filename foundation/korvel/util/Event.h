#pragma once
// The Korvel event list is the engine's observer list (engine/core/CallbackList.h): callbacks
// raised in the order they were added, over a snapshot, a failure reaching the raiser.
#include "engine/core/CallbackList.h"

namespace Korvel::Util {

template <class... Args>
using Event = Engine::CallbackList<Args...>;

}  // namespace Korvel::Util
