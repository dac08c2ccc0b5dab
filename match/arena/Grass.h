#pragma once
// A grass tile: a destructible of type Grass on the authority's grass map; on clients it turns
// see-through while a friendly player stands close and fades back afterwards.
#include <limits>

#include "contracts/arena/IGrassTile.h"
#include "engine/core/Object.h"

namespace Ruvo::Match {

class Destructible;

class Grass : public Engine::Component, public IGrassTile {
public:
    static constexpr int NO_GROUP_ID = -1;
    static constexpr int GradientSharedMaterialCount = 8;

    float _fadeInSpeed = 8.0f;
    float _fadeOutSpeed = 2.0f;
    float _fadeLowestValue = 0.4f;
    float _currentAlpha = 1.0f;

    int AuthorityGrassGroupId = NO_GROUP_ID;

    Destructible* GetDestructible();
    float WantedFadeValue() const;
    void Touch(float distanceFactor) override;
    // The shared fade material shown now (round(7 x alpha), halves to even), -1 before the first frame.
    int LastMaterialIndex() const { return _lastMaterialIndex; }
    bool IsFaded() const { return _isFaded; }
    // The next arena builds its fade materials anew.
    static void ResetPreCacheSharedMaterials() { _fadeMaterialsBuilt = false; }
    static bool FadeMaterialsBuilt() { return _fadeMaterialsBuilt; }

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;

private:
    Destructible* _destructible = nullptr;
    double _lastTouchTime = -1000.0;
    bool _isIntact = true;
    float _currentFadeSpeed = 2.0f;
    float _smallestDistanceFactor = std::numeric_limits<float>::max();
    int _lastMaterialIndex = -1;
    bool _isFaded = false;
    static inline bool _fadeMaterialsBuilt = false;
};

}  // namespace Ruvo::Match
