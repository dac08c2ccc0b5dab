/*
 * Ties the engine's process-wide state to the life of one Runtime object. Construction and
 * destruction run the same reset, so leftovers from before the first runtime are dropped as well.
 */
#include "engine/core/Runtime.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/FrameLoopInternal.h"
#include "engine/core/IdleWait.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace Engine {
namespace {
bool g_exists = false;

// Built on first use, so static initialisers elsewhere can already register handlers.
std::vector<std::pair<std::string, std::function<void()>>>& ResetHandlers() {
    static std::vector<std::pair<std::string, std::function<void()>>> handlers;
    return handlers;
}

void ResetAll() {
    World::Reset();
    RoutineScheduler::Reset();
    SceneManager::Reset();
    FrameLoopInternal::Reset();
    IdleWait::Reset();
    Application::Reset();
    // The list is not emptied here: a handler registered once runs at both ends of each later
    // runtime.
    for (auto& [name, handler] : ResetHandlers()) FrameLoop::Guard("Reset handler " + name, handler);
}
}  // namespace

void Runtime::AddResetHandler(std::string name, std::function<void()> handler) {
    ResetHandlers().emplace_back(std::move(name), std::move(handler));
}

Runtime::Runtime(IClock* clock, IWallClock* wallClock) {
    // Throws before touching anything; a failed constructor runs no destructor, so the existing
    // runtime keeps its state and flag.
    if (g_exists) throw std::logic_error("Only one Engine::Runtime may exist at a time");
    g_exists = true;
    ResetAll();
    SceneManager::ClearRegistrations();
    Time::Install(clock, wallClock);
}

Runtime::~Runtime() {
    ResetAll();
    SceneManager::ClearRegistrations();
    Time::Install(nullptr, nullptr);
    g_exists = false;
}

void Runtime::Frame() { FrameLoop::RunFrame(); }

bool Runtime::Exists() { return g_exists; }

}  // namespace Engine
