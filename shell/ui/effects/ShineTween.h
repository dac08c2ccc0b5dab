/*
 * Declares the component that owns the looping shine sequences, with its timing settings and a
 * record per animated object. Awake fills the two record lists from the two input lists, so later
 * changes to the inputs have no effect.
 */
#pragma once
// A shine that sweeps stripes across their parent and makes icons pulse, in loops built once
// at wake, played while enabled, paused while disabled.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Ruvo::UI {

class ShineTween : public Engine::Component {
public:
    // Shared by both effects: stripes use the two X positions, pulsing images use Image and
    // OriginaleScale, and the fields of the other effect keep their defaults.
    struct TransformData {
        Engine::Handle<Engine::UI::RectTransform> RectTransform;
        Engine::Handle<Engine::UI::Image> Image;
        float EndPositionX = 0.0f;
        float StartPositionX = 0.0f;
        glm::vec3 OriginaleScale{1.0f};
        Engine::Sequence Sequence;
    };

    std::vector<Engine::Handle<Engine::UI::RectTransform>> _transforms;
    float _duration = 0.6f;
    float _delayBetweenFlashes = 0.6f;
    std::vector<Engine::Handle<Engine::UI::Image>> _scaleImages;
    float _scaleMultiplier = 1.3f;
    float _scaleDuration = 0.6f;
    float _delayBetweenScaleCycles = 0.6f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    const std::vector<TransformData>& TransformDatas() const { return _transformDatas; }
    const std::vector<TransformData>& ScaleTransformDatas() const { return _scaleTransformDatas; }

private:
    void BuildStripe(TransformData& data);
    void BuildPulse(TransformData& data);
    // Empty inputs are skipped, so an index here can differ from the one in _transforms.
    std::vector<TransformData> _transformDatas;
    std::vector<TransformData> _scaleTransformDatas;
};

}  // namespace Ruvo::UI
