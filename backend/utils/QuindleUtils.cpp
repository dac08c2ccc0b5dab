#include "backend/utils/QuindleUtils.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace Harlo::Quindle {
namespace {
// The switch is set by the bootstrap of each run: every runtime starts with it off.
[[maybe_unused]] const bool g_resetRegistered = [] {
    Engine::Runtime::AddResetHandler("QuindleUtils", [] { QuindleUtils::LogDebug = false; });
    return true;
}();
}  // namespace

void QuindleUtils::Log(std::string_view text, const Engine::GameObject* go) {
    if (!LogDebug) return;
    if (!go) {
        Engine::Log::Info(text);
        return;
    }
    // The engine log has no object context, so the tag is the object's path.
    Engine::Log::Info(std::string(text) + " (" + GetFullObjectPath(go->GetTransform()) + ")");
}

std::string QuindleUtils::GetFullObjectPath(const Engine::Transform& t) {
    std::vector<const Engine::GameObject*> chain;
    for (const Engine::GameObject* o = &t.Owner(); o; o = o->Parent()) chain.push_back(o);
    std::string path = chain.front()->SceneName() + ":";
    for (size_t i = chain.size(); i-- > 0;) {
        path += chain[i]->Name();
        if (i > 0) path += ".";
    }
    return path;
}

}  // namespace Harlo::Quindle
