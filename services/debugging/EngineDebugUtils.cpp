/*
 * Builds an object's path for messages by collecting its parents from leaf to root, then writing
 * them backwards.
 */
#include "services/debugging/EngineDebugUtils.h"

#include <vector>

#include "engine/core/Object.h"

namespace Ruvo::Debugging {

std::string EngineDebugUtils::GetFullObjectPath(const Engine::GameObject& object) {
    std::vector<const Engine::GameObject*> chain;
    for (const auto* o = &object; o; o = o->Parent()) chain.push_back(o);
    std::string path = object.SceneName() + ":";
    // Read in reverse so the root comes first; scene "Main", root "Canvas" and child "Button" give
    // "Main:Canvas.Button".
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (it != chain.rbegin()) path += ".";
        path += (*it)->Name();
    }
    return path;
}

}  // namespace Ruvo::Debugging
