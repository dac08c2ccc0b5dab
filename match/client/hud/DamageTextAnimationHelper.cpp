/*
 * Takes a text from the pool or makes one, resets, sizes and places it, then hands it to two tween
 * sequences that run side by side, one for scale and movement and one for colour. When the
 * movement sequence completes, the text is switched off and goes back to the pool for a later
 * number. The helper also keeps a handle to every text it made, so that it can stop those still in
 * flight when it is destroyed.
 */
#include "match/client/hud/DamageTextAnimationHelper.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/TransformTweens.h"
#include "foundation/pemrik/GlobalRandom.h"

namespace Ruvo::Match {

namespace {

Engine::Tween ColorTo(Engine::UI::Text& text, const Engine::Color& color, float duration) {
    // The tween may outlive the text; through the handle it then reads a clear colour and writes
    // nothing.
    Engine::Handle<Engine::UI::Text> handle(&text);
    return Engine::Tween::To<Engine::Color>(
        [handle] {
            auto* t = handle.Get();
            return t ? t->GetColor() : Engine::Colors::Clear;
        },
        [handle](const Engine::Color& c) {
            if (auto* t = handle.Get()) t->SetColor(c);
        },
        color, duration);
}

}  // namespace

// ---- one number

void DamageTextController::SetupInstanceTweens(DamageTextAnimationHelper& owner, const Engine::Color& targetColor,
                                               const Engine::Color& baseColor, const Engine::Color& emphasisColor,
                                               float appearDuration, float stayDuration, float disappearDuration,
                                               float disappearOffsetY) {
    // Drops the sequences of the text's last use before new ones take over its scale, position and
    // colour.
    KillTweens();
    Engine::Transform& transform = GetTransform();
    Engine::Handle<DamageTextAnimationHelper> helper(&owner);
    Engine::Handle<DamageTextController> self(this);
    _mainSequence = Engine::Sequence::Create();
    _mainSequence.Append(Engine::TransformTweens::Scale(transform, 1.0f, appearDuration).SetEase(Engine::Ease::OutBack));
    _mainSequence.AppendInterval(stayDuration);
    // The end height is worked out here from the current position, so the caller must place the
    // text before this call.
    _mainSequence.Append(Engine::TransformTweens::LocalMoveY(transform, transform.LocalPosition().y + disappearOffsetY,
                                                             disappearDuration));
    _mainSequence.SetEase(Engine::Ease::InSine);
    _mainSequence.OnComplete([helper, self] {
        DamageTextController* text = self.Get();
        if (!text) return;
        text->GetGameObject().SetActive(false);
        // With the helper gone there is no pool to return to, and the text just stays switched
        // off.
        if (auto* h = helper.Get()) h->ReturnDamageTextInstanceToPool(*text);
    });

    Engine::UI::Text* text = Text();
    if (!text) return;
    _colorSequence = Engine::Sequence::Create();
    // Timed to match the main sequence: with the defaults, 0.5 s to the emphasis colour, 0.25 s
    // back, 0.25 s held and 0.5 s of fading make the same 1.5 s.
    _colorSequence.Append(ColorTo(*text, emphasisColor, appearDuration));
    _colorSequence.Append(ColorTo(*text, baseColor, stayDuration / 2.0f));
    _colorSequence.AppendInterval(stayDuration / 2.0f);
    _colorSequence.Append(ColorTo(*text, targetColor, disappearDuration));
    _colorSequence.SetEase(Engine::Ease::InSine);
}

void DamageTextController::KillTweens() {
    _mainSequence.Kill();
    _colorSequence.Kill();
}

// ---- the helper

float DamageTextAnimationHelper::FontSizeFactor(int damage) const {
    // With the defaults, 375 damage gives t = 225 / 450 = 0.5 and a factor of 1.0. An empty or
    // reversed range turns into a step at its upper value, which avoids a division by zero.
    const float span = _fontSizeDamageMinMax.y - _fontSizeDamageMinMax.x;
    const float t = span > 0.0f ? std::clamp((static_cast<float>(damage) - _fontSizeDamageMinMax.x) / span, 0.0f, 1.0f)
                                : (static_cast<float>(damage) >= _fontSizeDamageMinMax.y ? 1.0f : 0.0f);
    return _fontSizePercentMinMax.x + (_fontSizePercentMinMax.y - _fontSizePercentMinMax.x) * t;
}

DamageTextController* DamageTextAnimationHelper::TakeText() {
    // Reuses the text returned longest ago; handles whose text was destroyed are dropped on the
    // way.
    while (!_damageTextsPool.empty()) {
        DamageTextController* pooled = _damageTextsPool.front().Get();
        _damageTextsPool.erase(_damageTextsPool.begin());
        if (pooled) return pooled;
    }
    Engine::GameObject* parent = _damageTextsContainer.Get() ? _damageTextsContainer.Get() : &GetGameObject();
    Engine::GameObject* object = Engine::SceneManager::Instantiate(_damageTextTemplate, parent);
    auto* controller = object ? object->GetComponent<DamageTextController>() : nullptr;
    if (!controller) {
        Engine::Log::Error("DamageTextAnimationHelper: The template '" + _damageTextTemplate + "' makes no damage text");
        if (object) Engine::Destroy(object);
        return nullptr;
    }
    // Read before EmitDamageText sets a scaled size, since a size read back later would already
    // contain a factor.
    if (_templateFontSize <= 0.0f)
        if (auto* text = controller->Text()) _templateFontSize = text->FontSize();
    _damageTextControllers.emplace_back(controller);
    return controller;
}

void DamageTextAnimationHelper::EmitDamageText(int damage) {
    DamageTextController* controller = TakeText();
    if (!controller) return;
    Engine::GameObject& object = controller->GetGameObject();
    object.SetActive(true);
    Engine::UI::Text* text = controller->Text();
    Engine::Transform& transform = object.GetTransform();
    if (text) {
        text->SetColor(_baseColor);
        text->SetText(std::to_string(damage));
    }
    transform.SetLocalPosition(glm::vec3(0.0f));
    object.SetSiblingIndex(static_cast<int>(object.Parent() ? object.Parent()->Children().size() : 1) - 1);
    transform.SetLocalScale(glm::vec3(0.0f));

    const float s = FontSizeFactor(damage);
    if (text) text->SetFontSize(s * _templateFontSize);

    const double now = Engine::Time::GameTime();
    if (now < _lastEmissionTime + VisibleDuration()) {
        // A burst goes centre, right, left, then one row up. After a first number at {0, 0}, the
        // second gets column 1, so c = 1 and x is 1.35 plus the random part at s = 1. The third
        // gets column 2 and c = -1. The fourth wraps to column 0 of row 1, so c = 0 and y rises by
        // 0.5. After row 2 the grid starts again at row 0.
        int& column = _deviationPositions[0];
        int& row = _deviationPositions[1];
        if (column == 2) row = (row + 1) % 3;
        column = (column + 1) % 3;
        const int c = ((column + 1) % 3) - 1;
        const float x = Pemrik::Utils::GlobalRandom::Range(-_randomPositionDeviation.x, _randomPositionDeviation.x) +
                        s * _fixedPositionDeviation.x * static_cast<float>(c);
        const float y = Pemrik::Utils::GlobalRandom::Range(0.0f, _randomPositionDeviation.y) +
                        s * _fixedPositionDeviation.y * (static_cast<float>(row) / 3.0f);
        transform.SetLocalPosition(glm::vec3(x, y, transform.LocalPosition().z));
    } else {
        _deviationPositions = {0, 0};
    }
    _lastEmissionTime = now;

    // The fade target is the text's own colour with alpha 0, so the last step changes the opacity
    // and not the tint.
    const Engine::Color current = text ? text->GetColor() : _baseColor;
    controller->SetupInstanceTweens(*this, Engine::Color(current.r, current.g, current.b, 0.0f), _baseColor,
                                    _emphasisColor, _appearSequenceDuration, _stayDuration, _disappearDuration,
                                    _disappearOffsetY);
}

void DamageTextAnimationHelper::ReturnDamageTextInstanceToPool(DamageTextController& controller) {
    _damageTextsPool.emplace_back(&controller);
}

void DamageTextAnimationHelper::OnDestroy() {
    for (auto& handle : _damageTextControllers)
        if (auto* controller = handle.Get()) controller->KillTweens();
}

}  // namespace Ruvo::Match
