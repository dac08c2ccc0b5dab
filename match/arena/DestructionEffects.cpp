/*
 * Finds the template for a destruction-effect type and puts an instance of it into the scene. The
 * overload taking a type only looks up the name and passes it on; the one taking a name chooses
 * the parent, so a caller that repeats one effect can look the name up once.
 */
#include "match/arena/DestructionEffects.h"

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "contracts/matchclient/IDestructibleEffectTemplates.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "match/arena/Arena.h"
#include "match/core/MatchService.h"
#include "match/core/processors/BaseMatchTypeProcessor.h"

namespace Ruvo::Match {

std::string DestructionEffectTemplate(int destructibleEffectType) {
    auto* templates = IDestructibleEffectTemplates::Instance();
    return templates ? templates->GetDestructibleEffectTemplate(destructibleEffectType) : std::string();
}

Engine::GameObject* InstantiateDestructionEffect(int destructibleEffectType, const glm::vec3& position,
                                                 const Engine::GameObject* within) {
    return InstantiateDestructionEffect(DestructionEffectTemplate(destructibleEffectType), position, within);
}

Engine::GameObject* InstantiateDestructionEffect(const std::string& name, const glm::vec3& position,
                                                 const Engine::GameObject* within) {
    // An empty name, as returned with no templates installed, or one the scene manager has no
    // template for gives no effect.
    if (name.empty() || !Engine::SceneManager::HasTemplate(name)) return nullptr;
    Engine::GameObject* arena = nullptr;
    if (within)
        if (auto* found = within->GetComponentInParent<Arena>()) arena = &found->GetGameObject();
    if (!arena) {
        // Not under an arena object: the running match's arena.
        auto* processor = dynamic_cast<BaseMatchTypeProcessor*>(MatchService::Processor());
        if (auto* current = processor ? dynamic_cast<Arena*>(processor->Arena()) : nullptr) arena = &current->GetGameObject();
    }
    Engine::GameObject* effect = Engine::SceneManager::Instantiate(name, arena);
    if (!effect) return nullptr;
    effect->GetTransform().SetPosition(position);
    effect->GetTransform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    return effect;
}

}  // namespace Ruvo::Match
