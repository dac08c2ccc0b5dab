#include "backend/utils/QuindleUtils.h"

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/dns/IpLiteral.h"
#include "engine/dns/NameResolver.h"
#include "engine/core/Runtime.h"

namespace Harlo::Quindle {
namespace {
// The switch is set by the bootstrap of each run: every runtime starts with it off.
[[maybe_unused]] const bool g_resetRegisteredQuindleUtils = [] {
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

Engine::Promise<std::string> QuindleUtils::ResolveIpFromAddress(const std::string& address) {
    if (Engine::IsIpLiteral(address)) return Engine::Promise<std::string>::Resolved(address);
    // One resolver per look-up, polled by a frame hook of its own that goes (and takes the
    // resolver with it) once the look-up has settled.
    struct Lookup {
        std::unique_ptr<Engine::NameResolver> resolver = std::make_unique<Engine::NameResolver>();
        std::optional<Engine::HookId> hook;
        bool done = false;
    };
    auto lookup = std::make_shared<Lookup>();
    Engine::Promise<std::string> result;
    lookup->resolver->Resolve(address, [lookup, result](const Engine::DnsResult& r) mutable {
        lookup->done = true;
        if (r.Ok()) result.Resolve(r.address);
        else result.Reject(r.error);
    });
    lookup->hook = Engine::FrameLoop::AddHook(Engine::LoopPhase::Poll, "quindle-dns", [lookup] {
        if (!lookup->done) lookup->resolver->Poll();
        if (lookup->done && lookup->hook) {
            Engine::FrameLoop::RemoveHook(*lookup->hook);
            lookup->hook.reset();
        }
    });
    return result;
}

}  // namespace Harlo::Quindle
