#pragma once
// The client's pool of effect instances (EffectPoolManager), keyed by template name.
// Installed by the match client presentation; none on the dedicated server.
#include <string>

namespace Engine {
class GameObject;
}

namespace Ruvo::Match {

class IEffectPoolManager {
public:
    virtual ~IEffectPoolManager() = default;
    // An instance of the template, parented under the effect container and recorded as
    // borrowed; null for an unknown template.
    virtual Engine::GameObject* BorrowEffect(const std::string& templateName) = 0;
    virtual bool IsBorrowed(const Engine::GameObject* instance) const = 0;
    // Logs "Effect is not borrowed {0}" for an instance that is not borrowed.
    virtual void ReturnEffect(Engine::GameObject* instance) = 0;

    static IEffectPoolManager* Instance() { return _instance; }
    static void Install(IEffectPoolManager* pool) { _instance = pool; }

private:
    static inline IEffectPoolManager* _instance = nullptr;
};

}  // namespace Ruvo::Match
