#pragma once
// Floating damage numbers above a heads-up display. Each number pops in, flashes from the
// emphasis colour back to the base colour, moves by the disappear offset and fades out; numbers
// of one burst (each within the visible time of the last) spread over a small grid. The helper
// pools its own text objects.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Color.h"
#include "engine/ui/Text.h"

namespace Ruvo::Match {

class DamageTextAnimationHelper;

class DamageTextController : public Engine::Component {
public:
    Engine::Handle<Engine::UI::Text> _text;

    Engine::UI::Text* Text() const { return _text.Get(); }
    void SetupInstanceTweens(DamageTextAnimationHelper& owner, const Engine::Color& targetColor,
                             const Engine::Color& baseColor, const Engine::Color& emphasisColor, float appearDuration,
                             float stayDuration, float disappearDuration, float disappearOffsetY);
    void KillTweens();
    void OnDestroy() override { KillTweens(); }

private:
    Engine::Sequence _mainSequence;
    Engine::Sequence _colorSequence;
};

class DamageTextAnimationHelper : public Engine::Component {
public:
    std::string _damageTextTemplate;  // a template whose root carries a DamageTextController
    Engine::Handle<Engine::GameObject> _damageTextsContainer;
    float _appearSequenceDuration = 0.5f;
    float _stayDuration = 0.5f;
    float _disappearDuration = 0.5f;
    float _disappearOffsetY = -0.5f;
    Engine::Color _baseColor = Engine::Colors::White;
    Engine::Color _emphasisColor = Engine::Colors::Red;
    glm::vec2 _fixedPositionDeviation{1.35f, 1.5f};
    glm::vec2 _randomPositionDeviation{0.3f, 0.25f};
    glm::vec2 _fontSizePercentMinMax{0.7f, 1.3f};
    glm::vec2 _fontSizeDamageMinMax{150.0f, 600.0f};
    // The template's own font size, read from the first text made.
    float _templateFontSize = 0.0f;

    float VisibleDuration() const { return _appearSequenceDuration + _stayDuration; }
    // The size factor of a number: 0.7 up to 150 damage, 1.3 from 600 on (defaults).
    float FontSizeFactor(int damage) const;

    void EmitDamageText(int damage);
    void ReturnDamageTextInstanceToPool(DamageTextController& controller);
    void OnDestroy() override;

    size_t PoolSize() const { return _damageTextsPool.size(); }
    size_t CreatedCount() const { return _damageTextControllers.size(); }
    std::array<int, 2> DeviationPositions() const { return _deviationPositions; }

private:
    DamageTextController* TakeText();

    std::array<int, 2> _deviationPositions{0, 0};
    std::vector<Engine::Handle<DamageTextController>> _damageTextsPool;
    std::vector<Engine::Handle<DamageTextController>> _damageTextControllers;
    double _lastEmissionTime = 0.0;
    bool _emittedOnce = false;
};

}  // namespace Ruvo::Match
