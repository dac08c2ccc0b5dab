#pragma once
// The cone of a spread shot: 100 line casts over a 15-unit arc, handed to the cone's shader
// as one array of relative distances.
#include <vector>

#include "match/players/aiming/TargeterBase.h"

namespace Engine {
class Renderer;
class Material;
}  // namespace Engine

namespace Ruvo::Match {

class CircleTargeterParams;

class CircleTargeter : public TargeterBase {
public:
    static constexpr float MAXTARGETERDISTANCE = 15.0f;

    Engine::Renderer* renderer = nullptr;

    void SetParameters(const CircleTargeterParams& params);
    void OnAwake() override;
    void ResetTargeter() override;
    void OnUpdateCalculatePoints() override;
    void CheckForHits() override;
    void UpdateShape() override;

    const std::vector<float>& Distances() const { return _distances; }

private:
    float _outerCurveAngle = 120.0f;
    float _range = 0.0f;
    int _segments = 100;
    float _calcAngle = 0.0f;
    std::vector<float> _distances;
    Engine::Material* _mat = nullptr;
    float _deviation = 0.0f;
    glm::vec3 _transformPositionDeviated{0.0f};
};

}  // namespace Ruvo::Match
