/*
 * Builds the overlay's sticks in code from content values. FromContent starts with the defaults
 * and replaces what the content holds, Build makes the object tree and hands its parts to the
 * stick, and Register gives the scene manager one builder for each template name. The content is
 * read when a template is built, not when it is registered.
 */
#include "match/client/input/JoystickTemplates.h"

#include "contracts/matchclient/JoystickTemplates.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "match/client/input/ChargingJoystickVisualHandler.h"
#include "match/client/input/RuvoJoystick.h"

namespace Ruvo::Match {

namespace {

constexpr const char* ContentPath = "MatchClient/Joysticks";
constexpr int RingCount = 3;

// Anything but an array of two numbers gives the fallback, including the null that stands in for
// an absent key.
glm::vec2 Vec2(const nlohmann::json& j, glm::vec2 fallback) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return fallback;
    return {j[0].get<float>(), j[1].get<float>()};
}

// Each corner falls back on its own: a pair with a good first corner and a bad second one replaces
// only the minimum.
void Area(const nlohmann::json& j, glm::vec2& min, glm::vec2& max) {
    if (!j.is_array() || j.size() != 2) return;
    min = Vec2(j[0], min);
    max = Vec2(j[1], max);
}

Engine::UI::RectTransform* Rect(Engine::GameObject& object) { return Engine::UI::RectTransform::Of(object); }

// A rectangle over a fraction of the parent's.
Engine::GameObject* AreaObject(const char* name, Engine::GameObject& parent, glm::vec2 min, glm::vec2 max) {
    Engine::GameObject* object = Engine::GameObject::Create(name, &parent);
    auto* rect = Rect(*object);
    rect->SetAnchors(min, max);
    // Zero offsets put the edges right on the anchors: anchors (0, 0) and (0.5, 1) cover the left
    // half of the parent at whatever size it has.
    rect->SetOffsetMin(glm::vec2(0.0f));
    rect->SetOffsetMax(glm::vec2(0.0f));
    return object;
}

// A centred square child element of the given size.
Engine::GameObject* Square(const char* name, Engine::GameObject& parent, float size) {
    Engine::GameObject* object = Engine::GameObject::Create(name, &parent);
    auto* rect = Rect(*object);
    // Both anchors share one point, so the size delta is the size itself and does not change with
    // the parent's.
    rect->SetAnchors(glm::vec2(0.5f), glm::vec2(0.5f));
    rect->SetPivot(glm::vec2(0.5f));
    rect->SetSizeDelta(glm::vec2(size));
    rect->SetAnchoredPosition(glm::vec2(0.0f));
    return object;
}

Engine::UI::Image* Picture(Engine::GameObject& object, const char* sprite, float alpha = 1.0f) {
    auto* image = object.AddComponent<Engine::UI::Image>();
    image->SetSprite(sprite);
    image->SetColor(Engine::Color(1.0f, 1.0f, 1.0f, alpha));
    // Purely decorative, so it must not catch raycasts meant for the buttons.
    image->SetRaycastTarget(false);
    return image;
}

// Each layer is a square child whose group, image or object is stored in a field of the gauge for
// it to animate. At the start only NoCharge shows: the others have zero alpha, zero fill or zero
// scale.
void AddChargeGauge(RuvoJoystick& stick, float size) {
    Engine::GameObject& object = stick.GetGameObject();
    auto* gauge = object.AddComponent<ChargingJoystickVisualHandler>();
    Engine::GameObject* noCharge = Square("NoCharge", object, size);
    gauge->_noChargeGroup = noCharge->AddComponent<Engine::UI::CanvasGroup>();
    Picture(*noCharge, "Controls/JoystickBase", 0.6f);
    Engine::GameObject* background = Square("ChargedBackground", object, size);
    gauge->_backgroundGroup = background->AddComponent<Engine::UI::CanvasGroup>();
    gauge->_backgroundGroup->SetAlpha(0.0f);
    Picture(*background, "Controls/JoystickBase");
    Engine::GameObject* charged = Square("Charged", object, size);
    gauge->_chargedGroup = charged->AddComponent<Engine::UI::CanvasGroup>();
    gauge->_chargedGroup->SetAlpha(0.0f);
    Picture(*charged, "Controls/AimRing");
    Engine::GameObject* fill = Square("Fill", object, size);
    // Kept as an image rather than a group because the fill amount belongs to the image.
    gauge->_regularFillBar = Picture(*fill, "Controls/AimRing");
    gauge->_regularFillBar->SetType(Engine::UI::ImageType::Filled);
    gauge->_regularFillBar->SetFillMethod(Engine::UI::FillMethod::Radial360);
    gauge->_regularFillBar->SetFillAmount(0.0f);
    Engine::GameObject* glow = Square("Glow", object, size * 1.1f);
    // A tenth larger than the bar, so a 200 stick gets a 220 glow. It is hidden by its colour's
    // alpha, not by a group.
    gauge->_fillBarGlow = Picture(*glow, "Controls/AimRing", 0.0f);
    gauge->_fillBarGlow->SetType(Engine::UI::ImageType::Filled);
    gauge->_fillBarGlow->SetFillMethod(Engine::UI::FillMethod::Radial360);
    Engine::GameObject* flash = Square("ChargingFlash", object, size);
    gauge->_chargingEffectGroup = flash->AddComponent<Engine::UI::CanvasGroup>();
    gauge->_chargingEffectGroup->SetAlpha(0.0f);
    Picture(*flash, "Controls/AimRing");
    for (int i = 0; i < RingCount; ++i) {
        Engine::GameObject* ring = Square("Ring", object, size * 1.4f);
        // At scale zero a ring is invisible; at scale one it is 1.4 times the stick's diameter,
        // 280 for a stick of 200.
        ring->GetTransform().SetLocalScale(glm::vec3(0.0f));
        ring->AddComponent<Engine::UI::CanvasGroup>();
        Picture(*ring, "Controls/AimRing");
        gauge->_rings.push_back(ring);
    }
}

}  // namespace

JoystickSettings JoystickSettings::FromContent(const std::string& templateName) {
    JoystickSettings s;
    // Decided by the name and not by the content, and set before the early return, so the super
    // shot stick has its gauge even when the content has no entry for it.
    s.WithChargeGauge = templateName == JoystickTemplates::SuperShot;
    const auto document = Engine::Resources::Load(ContentPath);
    if (!document || !document->contains(templateName) || !(*document)[templateName].is_object()) {
        Engine::Log::Warning("JoystickTemplates: no content values for " + templateName);
        return s;
    }
    const nlohmann::json& j = (*document)[templateName];
    // A value of the wrong type throws and ends the reading there: text in "diameter" keeps the
    // priority and centre already read and leaves the diameter and all later values at their
    // defaults. Malformed points and areas do not throw; they fall back silently.
    try {
        s.Priority = j.value("priority", s.Priority);
        s.Center = Vec2(j.value("center", nlohmann::json()), s.Center);
        s.Diameter = j.value("diameter", s.Diameter);
        s.InactiveAlpha = j.value("inactive_alpha", s.InactiveAlpha);
        s.AllowReposition = j.value("allow_reposition", s.AllowReposition);
        s.RevertToOrigin = j.value("revert_to_origin", s.RevertToOrigin);
        s.UseExtendedActivationArea = j.value("use_extended_activation_area", s.UseExtendedActivationArea);
        Area(j.value("activation_area", nlohmann::json()), s.ActivationMin, s.ActivationMax);
        s.EnableFollowing = j.value("enable_following", s.EnableFollowing);
        Area(j.value("follow_area", nlohmann::json()), s.FollowMin, s.FollowMax);
    } catch (const std::exception& e) {
        Engine::Log::Warning("JoystickTemplates: ignoring a bad value of " + templateName + ": " + e.what());
    }
    return s;
}

RuvoJoystick* JoystickTemplateBuilder::Build(Engine::GameObject& root, const JoystickSettings& settings) {
    auto* rootRect = Rect(root);
    rootRect->StretchToParent();
    // Both rectangles are children of the root, not of the stick, so they stay in place when the
    // stick moves to a touch or follows a finger.
    Engine::GameObject* activation =
        AreaObject("ActivationArea", root, settings.ActivationMin, settings.ActivationMax);
    Engine::GameObject* follow = AreaObject("FollowArea", root, settings.FollowMin, settings.FollowMax);
    Engine::GameObject* object = Engine::GameObject::Create("Joystick", &root);
    auto* rect = Rect(*object);
    // Both anchors sit at the centre fraction: (0.2, 0.25) in a parent of 1000 by 800 puts the
    // stick 200 from the left and 200 from the bottom.
    rect->SetAnchors(settings.Center, settings.Center);
    rect->SetPivot(glm::vec2(0.5f));
    rect->SetSizeDelta(glm::vec2(settings.Diameter));
    rect->SetAnchoredPosition(glm::vec2(0.0f));
    // The stick takes touches by its own position test, so its group can let UI raycasts through.
    object->AddComponent<Engine::UI::CanvasGroup>()->SetBlocksRaycasts(false);
    Engine::GameObject* ring = Square("Background", *object, settings.Diameter);
    Picture(*ring, "Controls/JoystickBase");
    // For a diameter of 200 the knob is 90 wide.
    Engine::GameObject* knob = Square("Handle", *object, settings.Diameter * 0.45f);
    Picture(*knob, "Controls/JoystickHandle");

    auto* stick = object->AddComponent<RuvoJoystick>();
    stick->SetInteractionPriority(settings.Priority);
    stick->_handle = knob;
    stick->_background = ring;
    stick->_allowRepositionOverJoystickRadius = settings.AllowReposition;
    stick->_revertToOriginPositionWhenReleased = settings.RevertToOrigin;
    stick->_useExtendedActivationArea = settings.UseExtendedActivationArea;
    // Flag and rectangle are set as a pair, here and for following below: Activate refuses to run
    // when a flag is on and its rectangle is null.
    stick->_extendedActivationArea = settings.UseExtendedActivationArea ? Rect(*activation) : nullptr;
    stick->_enableFollowing = settings.EnableFollowing;
    stick->_followArea = settings.EnableFollowing ? Rect(*follow) : nullptr;
    stick->_inactiveAlpha = settings.InactiveAlpha;
    // Applied now as well, so the stick is already dim before Activate runs.
    stick->SetAlpha(settings.InactiveAlpha);
    if (settings.WithChargeGauge) AddChargeGauge(*stick, settings.Diameter);
    return stick;
}

void JoystickTemplateBuilder::Register() {
    for (const char* name : {JoystickTemplates::Movement, JoystickTemplates::RegularAttack, JoystickTemplates::SuperShot}) {
        // Names already registered are left alone, which makes repeated calls harmless and lets an
        // earlier template stand.
        if (Engine::SceneManager::HasTemplate(name)) continue;
        // The builder runs long after this loop, so it captures its own copy of the name.
        const std::string templateName = name;
        Engine::SceneManager::RegisterTemplate(templateName, [templateName](Engine::GameObject& root) {
            Build(root, JoystickSettings::FromContent(templateName));
        });
    }
}

}  // namespace Ruvo::Match
