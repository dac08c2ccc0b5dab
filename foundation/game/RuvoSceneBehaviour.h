#pragma once
// The base of the game's scene components that start tweens: a subclass registers the tween
// sequences it starts and the components (or transforms) it tweens, and every one of them is
// killed, where it stands and without completing, when the component is destroyed.
//
// Subclasses that override OnDestroy call RuvoSceneBehaviour::OnDestroy.
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenTarget.h"

class RuvoSceneBehaviour : public Engine::Component {
public:
    // The tween sequence class. Where the promise header is seen too, its function
    using TweenSequence = Engine::Sequence;

    void RegisterSequence(const TweenSequence& sequence);
    // Tweens whose target is `component` are killed with the sequences.
    void RegisterTweenTarget(Engine::Component* component);
    // Transforms are not components here: the tweens of the transform (a move, scale or
    // rotation) are killed while its object exists.
    void RegisterTweenTarget(Engine::Transform& transform);
    // Kills every registered sequence, then the tweens of every registered target that still
    // exists. The lists are kept.
    void KillAllSequences();

    void Awake() override {}
    void Start() override {}
    void OnDestroy() override;

protected:
    struct RegisteredTarget {
        // Alive while the registered object is.
        Engine::Handle<Engine::Object> guard;
        Engine::TweenTarget target;
    };

    std::vector<TweenSequence> Sequences;
    std::vector<RegisteredTarget> Components;
};
