/*
 * Declares a targeter that keeps the weapon's full range apart from the range left after the last
 * cast, which Range() returns.
 */
#pragma once
// The arc and landing circle of an artillery shot.
#include "match/players/aiming/TargeterBase.h"

namespace Ruvo::Match {

class GrenadeTargeterParams;

class GrenadeTargeter : public TargeterBase {
public:
    // Both meshes are optional: the methods test them for null before use.
    Engine::GameObject* targeterMesh = nullptr;
    Engine::GameObject* hitMesh = nullptr;
    float _heightMultiplier = 1.0f;

    void SetParameters(const GrenadeTargeterParams& params);
    void OnAwake() override {}
    void ResetTargeter() override;
    void OnUpdateCalculatePoints() override;
    void CheckForHits() override;
    void UpdateShape() override;

    float Range() const { return _range; }

private:
    float _maxrange = 0.0f;
    float _range = 0.0f;
    int _raycastAmount = 6;
};

}  // namespace Ruvo::Match
