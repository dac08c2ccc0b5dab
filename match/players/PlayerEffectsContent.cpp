/*
 * Builds the speed trail and the healing particles of a player from JSON content and hands them to
 * its speed and life managers. Make turns one named entry into a child object with a configured
 * particle system; Attach calls it for both effects, and only in a process with a client. When an
 * entry or a manager is absent, that effect is skipped and the other is still set up.
 */
#include "match/players/PlayerEffectsContent.h"

#include <vector>

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "match/core/MatchService.h"
#include "match/players/Player.h"
#include "match/players/PlayerLifeManager.h"
#include "match/players/PlayerSpeedManager.h"

namespace Ruvo::Match {

namespace {

// An absent key, or an array without exactly four numbers, gives opaque white.
glm::vec4 Colour(const nlohmann::json& effect, const char* key) {
    const auto c = effect.value(key, std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f});
    return c.size() == 4 ? glm::vec4(c[0], c[1], c[2], c[3]) : glm::vec4(1.0f);
}

}  // namespace

Engine::ParticleSystem* PlayerEffectsContent::Make(Engine::GameObject& parent, const std::string& effect, int* burst) {
    const std::optional<nlohmann::json> content = Engine::Resources::Load(File);
    if (!content || !content->is_object() || !content->contains(effect) || !(*content)[effect].is_object()) {
        Engine::Log::Warning("[Players] No \"" + effect + "\" effect in " + std::string(File));
        return nullptr;
    }
    const nlohmann::json& e = (*content)[effect];
    Engine::GameObject* object = Engine::GameObject::Create(effect + "Effect", &parent);
    object->GetTransform().SetLocalPosition({0.0f, e.value("height", 0.0f), 0.0f});
    // Inactive before the particle system is added, so the effect cannot start with half of its
    // settings.
    object->SetActive(false);
    auto* particles = object->AddComponent<Engine::ParticleSystem>();
    const bool loop = e.value("loop", false);
    particles->SetLoop(loop);
    // A looping effect starts by itself once its object is activated, while a one-shot waits for
    // an explicit play.
    particles->SetPlayOnAwake(loop);
    particles->SetDuration(e.value("duration", 1.0f));
    particles->SetStartLifetime(e.value("lifetime", 1.0f));
    particles->SetStartSpeed(e.value("speed", 1.0f));
    particles->SetStartSize(e.value("size", 1.0f));
    particles->SetEndSizeFactor(e.value("end_size", 1.0f));
    particles->SetStartColor(Colour(e, "start_color"));
    particles->SetEndColor(Colour(e, "end_color"));
    particles->SetRateOverTime(e.value("rate", 0.0f));
    // Written only on success; after a null return the caller's burst value is unchanged.
    if (burst) *burst = e.value("burst", 0);
    return particles;
}

void PlayerEffectsContent::Attach(Player& player) {
    if (!MatchService::EnvironmentHasClient()) return;
    if (auto* speed = player.SpeedManager())
        if (Engine::ParticleSystem* trail = Make(player.GetGameObject(), "Speed")) speed->_speedEffect = &trail->GetGameObject();
    if (auto* life = player.LifeManager())
        if (Engine::ParticleSystem* healing = Make(player.GetGameObject(), "Healing", &life->_healingBurst)) {
            healing->GetGameObject().SetActive(true);  // stays still until played
            life->_healingEffect = healing;
        }
}

}  // namespace Ruvo::Match
