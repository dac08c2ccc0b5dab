#pragma once
// Names an object for error messages: "<scene>:<root>.<child>...<object>".
#include <string>

namespace Engine {
class GameObject;
}

namespace Ruvo::Debugging {

struct EngineDebugUtils {
    static std::string GetFullObjectPath(const Engine::GameObject& object);
};

}  // namespace Ruvo::Debugging
