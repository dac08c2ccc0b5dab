#pragma once
#include "engine/core/Object.h"

namespace Korvel::Engine {

// A follower with no behaviour of its own yet: its start and per-frame hooks do nothing.
class LazyFollow : public ::Engine::Component {};

}  // namespace Korvel::Engine
