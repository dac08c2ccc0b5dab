#pragma once
// The straight band of a straight shot: as long as the nearest wall across its width allows.
#include "match/players/aiming/TargeterBase.h"

namespace Ruvo::Match {

class RectangleTargeterParams;

class RectangleTargeter : public TargeterBase {
public:
    Engine::GameObject* targeterMesh = nullptr;
    float circleIndicatorRadius = 1.0f;

    void SetParameters(const RectangleTargeterParams& params);
    void OnAwake() override {}
    void ResetTargeter() override;
    void OnUpdateCalculatePoints() override;
    void CheckForHits() override;
    void UpdateShape() override;

    float Range() const { return _range; }

private:
    float _width = 0.0f;
    float _maxrange = 0.0f;
    int _raycastAmount = 6;
    float _range = 0.0f;
    glm::vec3 _rayDirection{0.0f, 0.0f, 1.0f};
};

}  // namespace Ruvo::Match
