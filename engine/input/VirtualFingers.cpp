/*
 * Reaches the virtual fingers through a run-time cast of the current input source.
 */
#include "engine/input/VirtualFingers.h"

#include "engine/input/Input.h"

namespace Engine {

IVirtualFingers* IVirtualFingers::Current() {
    InputSystem* system = InputSystem::Current();
    return system ? dynamic_cast<IVirtualFingers*>(&system->Source()) : nullptr;
}

}  // namespace Engine
