#pragma once
// Drives a network layer from the engine's frame loop: BeginTick at the start of each
// fixed step, EndTick at its end (after the components' fixed updates), Poll in the
// frame's I/O phase (and between frames, when datagrams arrive before the next frame is due:
// see IdleWait.h). The engine's fixed step is set to the layer's tick.
#include <cstdint>

#include "engine/core/FrameLoop.h"

namespace Engine::Net {

class NetworkLayer;

class FrameLoopDriver {
public:
    explicit FrameLoopDriver(NetworkLayer& layer);
    ~FrameLoopDriver();
    FrameLoopDriver(const FrameLoopDriver&) = delete;
    FrameLoopDriver& operator=(const FrameLoopDriver&) = delete;

private:
    NetworkLayer& _layer;
    HookId _begin = 0;
    HookId _end = 0;
    HookId _poll = 0;
    HookId _waitSource = 0;
};

}  // namespace Engine::Net
