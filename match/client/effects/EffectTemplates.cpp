/*
 * Turns JSON descriptions of effects into templates built in code. RegisterEffectTemplates picks a
 * builder by each entry's kind and stores it with the entry; when the template is instantiated,
 * the builder adds child objects, particle systems and the controlling component to the root. The
 * builders share AddParticles and BuildProjectile, and missing settings fall back to defaults. The
 * controllers get raw pointers to parts of the same object tree.
 */
#include "match/client/effects/EffectTemplates.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/audio/ClipRegistry.h"
#include "engine/content/Resources.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Color.h"
#include "match/client/effects/ArenaDestructibleEffectTemplateHolder.h"
#include "match/client/effects/ArtilleryEffectData.h"
#include "match/client/effects/BubbleShieldController.h"
#include "match/client/effects/ClusterArtilleryEffect.h"
#include "match/client/effects/EffectDurationController.h"
#include "match/client/effects/ParticleSystemHelper.h"
#include "match/client/effects/RegularArtilleryEffect.h"

namespace Ruvo::Effects {

namespace {

using Json = nlohmann::json;

// Destroys its object when the object's own particle system has finished (and was not played
// again within the frame, as a re-seeded system is).
class DestroyWhenParticlesEnd : public Engine::Component, public Engine::IParticleSystemReceiver {
public:
    void OnParticleSystemStopped(Engine::ParticleSystem& system) override {
        // Starts the wait only while active and enabled, as the check has to run on this component
        // a frame later.
        if (IsActiveAndEnabled()) StartRoutine(DestroyIfStillStopped(Engine::Handle<Engine::ParticleSystem>(&system)));
    }

private:
    Engine::Routine DestroyIfStillStopped(Engine::Handle<Engine::ParticleSystem> system) {
        co_await Engine::NextFrame{};
        // The handle covers a system destroyed during the wait, and IsStopped spares one that was
        // played again.
        if (Engine::ParticleSystem* s = system.Get(); s && s->IsStopped()) Engine::Destroy(&GetGameObject());
    }
};

glm::vec3 Vec3(const Json& j, const char* key, glm::vec3 fallback) {
    // Anything but an array of exactly three gives the fallback; a string among the three elements
    // still throws.
    if (!j.contains(key) || !j[key].is_array() || j[key].size() != 3) return fallback;
    return {j[key][0].get<float>(), j[key][1].get<float>(), j[key][2].get<float>()};
}

glm::vec4 Colour(const Json& j, const char* key, glm::vec4 fallback) {
    if (!j.contains(key) || !j[key].is_string()) return fallback;
    // A colour text that cannot be parsed gives the fallback, just like a missing key.
    return Engine::ParseHtmlColor(j[key].get<std::string>()).value_or(fallback);
}

Engine::ParticleSystem* AddParticles(Engine::GameObject& object, const Json& j) {
    auto* system = object.AddComponent<Engine::ParticleSystem>();
    system->SetLoop(j.value("loop", false));
    system->SetDuration(j.value("duration", 0.5f));
    // The lifetime falls back in steps: "lifetime_min", then "lifetime", then 0.5, and the maximum
    // falls back to the minimum. A lone "lifetime" of 0.2 therefore gives 0.2 to 0.2.
    const float lifeMin = j.value("lifetime_min", j.value("lifetime", 0.5f));
    system->SetStartLifetime(lifeMin, j.value("lifetime_max", lifeMin));
    system->SetRateOverTime(j.value("rate", 20.0f));
    system->SetStartSpeed(j.value("speed", 2.0f));
    system->SetStartSize(j.value("size", 0.5f));
    system->SetEndSizeFactor(j.value("end_size", 1.0f));
    system->SetStartColor(Colour(j, "color", glm::vec4(1.0f)));
    // Without "end_color" the particles end at alpha 0.
    system->SetEndColor(Colour(j, "end_color", glm::vec4(1.0f, 1.0f, 1.0f, 0.0f)));
    system->SetSprite(j.value("sprite", std::string()));
    return system;
}

Engine::GameObject* Child(Engine::GameObject& parent, const char* name) { return Engine::GameObject::Create(name, &parent); }

void AddHelper(Engine::GameObject& root, const Json& j) {
    if (!j.contains("helper")) return;
    const Json& h = j["helper"];
    auto* helper = root.AddComponent<ParticleSystemHelper>();
    helper->_playOnEnable = h.value("play_on_enable", true);
    helper->_randomizeLocalYRotation = h.value("random_yaw", false);
    if (helper->_randomizeLocalYRotation) helper->_transformsToRandomRotate = {&root.GetTransform()};
    if (h.contains("rotation_speed")) {
        helper->_loopRotation = true;
        helper->_transformsToLoopRotate = {&root.GetTransform()};
        helper->_rotationSpeed = Vec3(h, "rotation_speed", glm::vec3(0.0f));
    }
    helper->_generateRandomSeed = h.value("common_seed", false);
    // The systems are gathered once, here, so this must run after the particles have been added,
    // as BuildBurst does.
    if (helper->_generateRandomSeed) helper->_particleSystemsToSeed = root.GetComponentsInChildren<Engine::ParticleSystem>(true);
}

void BuildBurst(Engine::GameObject& root, const Json& j) {
    AddParticles(root, j.value("particles", Json::object()));
    // A number is turned into text so that one parser serves both forms: 300 and "GrassGreen" give
    // the same type. An unknown name or number becomes None.
    if (j.contains("destructible_type"))
        root.AddComponent<DestructibleEffectTemplate>()->_destructibleEffectType =
            ParseDestructibleEffectType(j["destructible_type"].is_string() ? j["destructible_type"].get<std::string>()
                                                                            : std::to_string(j["destructible_type"].get<int>()))
                .value_or(DestructibleEffectType::None);
    AddHelper(root, j);
    // Sits on the root beside the burst's particle system, whose end it waits for. Content has to
    // set "destroy_when_done" to false for an effect that should stay.
    if (j.value("destroy_when_done", true)) root.AddComponent<DestroyWhenParticlesEnd>();
}

// One projectile: horizontal part, vertical part with its visual and trail, start and end effects.
ArtilleryEffectData* BuildProjectile(Engine::GameObject& root, const char* name, const Json& j) {
    Engine::GameObject* holder = Child(root, name);
    // Y hangs under XZ, so horizontal movement carries the vertical part with it, and the visual
    // and trail follow both. Start and end effects hang from the holder instead and do not travel
    // with the flight.
    Engine::GameObject* xz = Child(*holder, "XZ");
    Engine::GameObject* y = Child(*xz, "Y");
    Engine::GameObject* visual = Child(*y, "Visual");
    AddParticles(*visual, j.value("visual", Json{{"loop", true}, {"rate", 30.0f}, {"lifetime", 0.2f}, {"speed", 0.0f}}));
    auto* data = holder->AddComponent<ArtilleryEffectData>();
    data->_transformXZ = &xz->GetTransform();
    data->_transformY = &y->GetTransform();
    data->_projectileGraphics = {visual};
    if (j.contains("trail")) {
        Engine::GameObject* trail = Child(*y, "Trail");
        AddParticles(*trail, j["trail"]);
        data->_projectileTrailGraphics = {trail};
    }
    if (j.contains("start")) {
        data->_bombletStartEffect = Child(*holder, "Start");
        AddParticles(*data->_bombletStartEffect, j["start"]);
        // Built inactive, so the effect does not show until something activates it; the end effect
        // is treated the same way.
        data->_bombletStartEffect->SetActive(false);
    }
    data->_bombletEndEffect = Child(*holder, "End");
    AddParticles(*data->_bombletEndEffect, j.value("end", Json::object()));
    data->_bombletEndEffect->SetActive(false);
    data->_bombletEndEffectClip = Engine::Audio::ClipRegistry::Find(j.value("clip", std::string()));
    data->_cameraShakType = static_cast<Match::CameraShakeType>(j.value("shake", 0));
    // The component's own initial value serves as the default, so it is defined in one place.
    data->_disableTrailDelay = j.value("trail_delay", data->_disableTrailDelay);
    return data;
}

void BuildRegularArtillery(Engine::GameObject& root, const Json& j) {
    auto* effect = root.AddComponent<RegularArtilleryEffect>();
    effect->_artilleryProjectile = BuildProjectile(root, "Projectile", j.value("projectile", Json::object()));
    if (Engine::GameObject* end = effect->_artilleryProjectile->EndProjectileLifeTimeEffect()) {
        auto* durations = end->AddComponent<EffectDurationController>();
        // Only the emission list is filled, so SetDuration shortens or lengthens emission and
        // leaves particle lifetimes alone. The systems are gathered after BuildProjectile has
        // added them.
        durations->_particleSystemsToSetDuration = end->GetComponentsInChildren<Engine::ParticleSystem>(true);
        effect->_effectDurationController = durations;
    }
}

void BuildClusterArtillery(Engine::GameObject& root, const Json& j) {
    auto* effect = root.AddComponent<ClusterArtilleryEffect>();
    effect->_mainProjectile = BuildProjectile(root, "Main", j.value("main", Json::object()));
    const int count = j.value("bomblets", 6);
    const Json bomblet = j.value("bomblet", Json::object());
    // All bomblets share one description. Their place in the vector is what sets them apart, since
    // the cluster effect derives each one's sector from its index. A count of zero or less gives
    // none.
    for (int i = 0; i < count; ++i) effect->_clusterBombs.push_back(BuildProjectile(root, "Bomblet", bomblet));
    effect->_maxArcHight = j.value("arc_height", effect->_maxArcHight);
    effect->_mainProjectileEndPositionRatio = j.value("split_ratio", effect->_mainProjectileEndPositionRatio);
    // The three deviations are shares, not units: 0 gives an even ring with equal flight times,
    // and 0.1 on the distance varies it by up to a tenth either way.
    effect->_clusterAngleDeviationPercent = j.value("angle_deviation", 0.0f);
    effect->_clusterDistanceDeviationPercent = j.value("distance_deviation", 0.0f);
    effect->_bombletEndTimeDeviationPercent = j.value("end_time_deviation", 0.0f);
    effect->_playImpactEffectsEveryX = j.value("impact_every", effect->_playImpactEffectsEveryX);
    effect->_clusterCurveY = std::make_shared<Engine::AnimationCurve>(Engine::AnimationCurve::EaseInOut(0, 0, 1, 1));
}

void BuildBubbleShield(Engine::GameObject& root, const Json& j) {
    Engine::GameObject* sphere = Child(root, "Sphere");
    auto* bubble = root.AddComponent<BubbleShieldController>();
    // The same sphere is scaled and turned to the camera, leaving the root's own transform out of
    // both. The pulse is its child and inherits the two.
    bubble->_transformToScale = &sphere->GetTransform();
    bubble->_transformToBillboard = &sphere->GetTransform();
    auto* sprite = sphere->AddComponent<Engine::SpriteRenderer>();
    sprite->SetSprite(j.value("sprite", std::string()));
    sprite->SetColor(Colour(j, "color", glm::vec4(0.4f, 0.8f, 1.0f, 0.5f)));
    bubble->_spriteRenderersToFade = {sprite};
    Engine::GameObject* pulse = Child(*sphere, "Pulse");
    bubble->_pulseParticle = AddParticles(*pulse, j.value("pulse", Json{{"loop", true}}));
    // Otherwise the pulse could start with the object instead of when it is told to play.
    bubble->_pulseParticle->SetPlayOnAwake(false);
    bubble->_regularSizeScale = j.value("regular_scale", bubble->_regularSizeScale);
    bubble->_endSizeScale = j.value("end_scale", bubble->_endSizeScale);
}

using Builder = void (*)(Engine::GameObject&, const Json&);

// Plain function pointers are enough, as a builder gets all it needs from its arguments. Null
// marks an unknown kind, which the caller logs and skips.
Builder BuilderOf(const std::string& kind) {
    if (kind == "burst") return &BuildBurst;
    if (kind == "regular_artillery") return &BuildRegularArtillery;
    if (kind == "cluster_artillery") return &BuildClusterArtillery;
    if (kind == "bubble_shield") return &BuildBubbleShield;
    return nullptr;
}

}  // namespace

int RegisterEffectTemplates(const std::string& contentPath) {
    const auto document = Engine::Resources::Load(contentPath);
    if (!document || !document->contains("templates")) {
        Engine::Log::Error("Effect templates not found: " + contentPath);
        return 0;
    }
    int count = 0;
    for (const auto& [name, entry] : (*document)["templates"].items()) {
        // Counts the entries found, not the templates added: five entries, of which two are
        // already registered and one has an unknown kind, still return 5.
        ++count;
        // A template already registered under the name is kept, so calling this again for the same
        // content changes nothing.
        if (Engine::SceneManager::HasTemplate(name)) continue;
        Builder builder = BuilderOf(entry.value("kind", std::string()));
        if (!builder) {
            Engine::Log::Error("Effect template " + name + " has an unknown kind");
            continue;
        }
        // The builder and the JSON entry are captured by value because the template is used after
        // this function and its document are gone.
        Engine::SceneManager::RegisterTemplate(name, [builder, entry](Engine::GameObject& root) {
            const bool wasActive = root.ActiveSelf();
            // Kept inactive while it is built, because the builders fill in fields after adding
            // each component; an active root could enable a helper before its lists are set. The
            // earlier state is restored afterwards.
            root.SetActive(false);
            builder(root, entry);
            root.SetActive(wasActive);
        });
    }
    return count;
}

}  // namespace Ruvo::Effects
