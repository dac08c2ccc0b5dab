#pragma once
// A burst of sprite particles on a canvas: each image fades in, holds and fades out over its
// lifetime at a random size and rotation, the images spread evenly over that lifetime.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace Ruvo::UI {

class CanvasParticlesController : public Engine::Component {
public:
    struct TweenData {
        Engine::Handle<Engine::UI::Image> Image;
        Engine::Sequence Sequence;
    };

    glm::vec2 _startScale{1.0f, 1.0f};
    glm::vec2 _scaleRandomnes{1.0f, 1.0f};
    float _startFadeIn = 0.2f;
    float _startFadeOut = 0.8f;
    float _particleLifeTime = 0.5f;
    Engine::Handle<Engine::UI::CanvasGroup> _canvasGroup;
    float _canvasFadeSpeed = 0.2f;
    std::vector<Engine::Handle<Engine::UI::Image>> images;

    void Start() override;
    void OnDestroy() override;
    void StartEffectSequence();
    void StopEffectSequence();

    bool IsRunning() const { return _sequenceIsRuning; }
    const std::vector<TweenData>& TweensData() const { return _tweensData; }

private:
    void RandomizeTransform(Engine::UI::Image& image) const;
    void StartParticleLoop(size_t index, float delay);
    void FadeCanvasTo(float alpha);

    bool _sequenceIsRuning = false;
    std::vector<TweenData> _tweensData;
};

}  // namespace Ruvo::UI
