/*
 * Builds the flying-resource objects in code and registers one builder per resource kind under its
 * template name. The builders share one layout and differ only in the icon sprite. Using the
 * templates on a manager registers them first, then writes their names into its fields, so the
 * manager refers to them by name alone.
 */
#include "match/client/effects/FlyingResourcesTemplates.h"

#include <string>

#include "engine/core/Scene.h"
#include "match/client/effects/FlyingResources.h"
#include "shell/ui/flying/FlyingResourcesManager.h"

namespace Ruvo::Match::Effects {

namespace {

void BuildFlight(Engine::GameObject& root, const std::string& sprite) {
    // Kept asleep while components are added and handles wired, so the flight wakes only once it
    // is complete.
    root.SetActive(false);
    auto* icons = root.AddComponent<Engine::ParticleSystem>();
    icons->SetPlayOnAwake(false);
    icons->SetLoop(false);
    icons->SetDuration(0.6f);
    icons->SetStartLifetime(0.6f, 0.9f);
    icons->SetStartSpeed(6.0f);
    icons->SetStartSize(18.0f);
    icons->SetSprite(sprite);
    auto* flight = root.AddComponent<FlyingResources>();
    // Maps a count to itself up to 20, and the last key also serves as the cap: 7 gives 7 icons,
    // 50 gives 20.
    flight->_emissionCurve = Engine::AnimationCurve::Linear(0, 0, 20, 20);
    auto* target = Engine::GameObject::Create("EndTarget", &root);
    flight->_particleEndTarget = Engine::Handle<Engine::GameObject>(target);
    auto* sparkleObject = Engine::GameObject::Create("Sparkle", &root);
    auto* sparkle = sparkleObject->AddComponent<Engine::ParticleSystem>();
    sparkle->SetPlayOnAwake(false);
    sparkle->SetLoop(false);
    // No emission of its own; sparks come from the flight's Emit call on an arrival.
    sparkle->SetRateOverTime(0.0f);
    sparkle->SetStartLifetime(0.3f);
    sparkle->SetStartSize(30.0f);
    flight->_endParticleSystemEffect = Engine::Handle<Engine::ParticleSystem>(sparkle);
    auto* labelObject = Engine::GameObject::Create("Label", &root);
    auto* label = labelObject->AddComponent<Engine::UI::Text>();
    label->SetFontSize(28.0f);
    flight->_textCount = Engine::Handle<Engine::UI::Text>(label);
    auto* pop = labelObject->AddComponent<UI::NotificationAnimation>();
    // The flight writes the count into this same label, which the animation then fades.
    pop->_textToFade = Engine::Handle<Engine::UI::Text>(label);
    flight->_notificationAnimation = Engine::Handle<UI::NotificationAnimation>(pop);
    root.SetActive(true);
}

}  // namespace

void RegisterFlyingResourcesTemplates() {
    const std::pair<const char*, const char*> kinds[] = {
        {FlyingRuvoCoinsTemplateName, "RuvoCoinIcon"}, {FlyingStarsTemplateName, "StarIcon"},
        {FlyingXPTemplateName, "XpIcon"},              {FlyingGemsTemplateName, "GemIcon"},
        {FlyingPowerTemplateName, "PowerIcon"},        {FlyingDiamondsTemplateName, "DiamondIcon"}};
    for (const auto& [name, sprite] : kinds) {
        // A name registered earlier keeps its builder, which also makes repeated calls harmless.
        if (Engine::SceneManager::HasTemplate(name)) continue;
        // The builder runs later, so it captures its own copy of the sprite name.
        const std::string icon = sprite;
        Engine::SceneManager::RegisterTemplate(name, [icon](Engine::GameObject& root) { BuildFlight(root, icon); });
    }
}

void UseFlyingResourcesTemplates(UI::FlyingResourcesManager& manager) {
    RegisterFlyingResourcesTemplates();
    manager._flyingRuvoCoinsTemplate = FlyingRuvoCoinsTemplateName;
    manager._flyingStarsTemplate = FlyingStarsTemplateName;
    manager._flyingXPTemplate = FlyingXPTemplateName;
    manager._flyingGemTemplate = FlyingGemsTemplateName;
    manager._flyingPowerTemplate = FlyingPowerTemplateName;
    manager._flyingDiamondTemplate = FlyingDiamondsTemplateName;
}

}  // namespace Ruvo::Match::Effects
