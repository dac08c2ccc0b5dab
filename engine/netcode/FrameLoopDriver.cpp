/*
 * Ties one NetworkLayer to the engine loop through three loop hooks and an idle-wait source, all
 * held by id. The callbacks capture this, so the destructor removes them, and the layer must
 * outlive the driver.
 */
#include "engine/netcode/FrameLoopDriver.h"

#include "engine/core/IdleWait.h"
#include "engine/core/Time.h"
#include "engine/netcode/NetworkLayer.h"

namespace Engine::Net {

FrameLoopDriver::FrameLoopDriver(NetworkLayer& layer) : _layer(layer) {
    // Set here as well as in the poll hook, so fixed steps before the first poll already use the
    // layer's tick.
    Time::SetFixedDeltaTime(layer.FrameDeltaTime());
    _begin = FrameLoop::AddHook(LoopPhase::FixedStepBegin, "Netcode: tick begin", [this] { _layer.BeginTick(); });
    _end = FrameLoop::AddHook(LoopPhase::FixedStepEnd, "Netcode: tick end", [this] { _layer.EndTick(); });
    _poll = FrameLoop::AddHook(LoopPhase::Poll, "Netcode: poll", [this] {
        // The server may have changed the tick rate at connect.
        if (Time::FixedDeltaTime() != _layer.FrameDeltaTime()) Time::SetFixedDeltaTime(_layer.FrameDeltaTime());
        _layer.Poll();
    });
    _waitSource = IdleWait::AddSource("Netcode", [this](WaitTargets& targets) { targets.Watch(_layer.WaitHandle()); });
}

FrameLoopDriver::~FrameLoopDriver() {
    FrameLoop::RemoveHook(_begin);
    FrameLoop::RemoveHook(_end);
    FrameLoop::RemoveHook(_poll);
    IdleWait::RemoveSource(_waitSource);
}

}  // namespace Engine::Net
