#pragma once
// Static helpers of the backend client: the debug-log switch and a readable path of a scene
// object for log lines.
#include <string>
#include <string_view>

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace Harlo::Quindle {

class QuindleUtils {
public:
    // Switches the backend client's debug log lines on (the bootstrap turns it on at start).
    static inline bool LogDebug = false;

    // Writes `text` to the information log, tagged with `go` when given, only while LogDebug
    // is on.
    static void Log(std::string_view text, const Engine::GameObject* go = nullptr);

    // "<scene>:<root>.<child>...<object>", e.g. "Lobby:Canvas.Panel.Button"; a root object
    // gives "<scene>:<object>".
    static std::string GetFullObjectPath(const Engine::Transform& t);
};

}  // namespace Harlo::Quindle
