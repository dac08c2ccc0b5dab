#include "foundation/game/RuvoSceneBehaviour.h"

#include <stdexcept>
#include <vector>

#include "engine/tween/Tween.h"

void RuvoSceneBehaviour::RegisterSequence(const TweenSequence& sequence) {
    // Sequences already finished or killed would be no-ops to kill: drop them here so a
    // component that animates again and again keeps a short list.
    std::erase_if(Sequences, [](const TweenSequence& s) { return !s.IsActive(); });
    Sequences.push_back(sequence);
}

void RuvoSceneBehaviour::RegisterTweenTarget(Engine::Component* component) {
    if (!component) throw std::invalid_argument("RuvoSceneBehaviour: RegisterTweenTarget needs a component");
    Components.push_back({Engine::Handle<Engine::Object>(component), Engine::TweenTarget(component)});
}

void RuvoSceneBehaviour::RegisterTweenTarget(Engine::Transform& transform) {
    Components.push_back({Engine::Handle<Engine::Object>(&transform.Owner()), Engine::TweenTarget(&transform)});
}

void RuvoSceneBehaviour::KillAllSequences() {
    // A killed (or finished) sequence's handle does nothing.
    for (auto& sequence : Sequences) sequence.Kill(false);
    for (const auto& registered : Components)
        if (registered.guard) Engine::Tween::KillTweensOf(registered.target, false);
}

void RuvoSceneBehaviour::OnDestroy() { KillAllSequences(); }
