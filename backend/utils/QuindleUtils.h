#pragma once
// Static helpers of the backend client: the debug-log switch, a readable path of a scene
// object for log lines, and a host name to an IP address.
#include <string>
#include <string_view>

#include "engine/core/Promise.h"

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

    // An IPv4 or IPv6 literal unchanged (no look-up); otherwise the first address the name
    // service finds. Rejects with "Unable to resolve host: <address>" when it finds none, and
    // with the look-up's own error when the look-up fails. Settles from the frame loop.
    static Engine::Promise<std::string> ResolveIpFromAddress(const std::string& address);
};

}  // namespace Harlo::Quindle
