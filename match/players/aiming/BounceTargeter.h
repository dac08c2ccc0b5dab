#pragma once
// The band of a bouncing shot: a first segment up to the first wall, then one more along
// the reflection with the range that is left plus the bounce addon.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "match/players/aiming/TargeterBase.h"

namespace Ruvo::Match {

class BounceTargeterParams;

class BounceTargeter : public TargeterBase {
public:
    struct Segment {
        glm::vec3 position{0.0f};
        glm::vec3 direction{0.0f};
        float range = 0.0f;
        Engine::GameObject* mesh = nullptr;
        void Reset() {
            position = glm::vec3(0.0f);
            direction = glm::vec3(0.0f);
            range = 0.0f;
        }
        glm::vec3 GetEularAngle() const;
        std::string ToString() const;
    };

    std::vector<Engine::GameObject*> segmentMeshes;
    float circleIndicatorRadius = 1.0f;

    void SetParameters(const BounceTargeterParams& params);
    void OnAwake() override;
    void ResetTargeter() override;
    void OnUpdateCalculatePoints() override;
    void CheckForHits() override;
    void SetLayerMask() override;
    void UpdateShape() override;

    const std::array<Segment, 2>& Segments() const { return _segments; }

private:
    float _width = 0.0f;
    float _maxrange = 0.0f;
    float _rangeAddon = 0.0f;
    float _bulletVolume = 0.0f;
    float _range = 0.0f;
    std::array<Segment, 2> _segments{};
    std::optional<Engine::Physics::Hit> _hit;
    float index = -1.0f;
    float depth = -1.0f;
};

}  // namespace Ruvo::Match
