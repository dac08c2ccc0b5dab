/*
 * Builds the heads-up displays in code: it registers templates for the bars, the damage text and
 * the local player's marker, and attaches a wired display to a player or a turret. Both attach
 * functions take the same path: register the templates, make a world-space canvas under the owner,
 * add the shared base parts, then set what their own display needs. Bars and damage numbers are
 * not made at that point; the display and its text helper instantiate them later by name, so the
 * names must be registered by then.
 */
#include "match/client/hud/HudTemplates.h"

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "match/arena/territory/TerritoryController.h"
#include "match/client/hud/PlayerHudDisplay.h"
#include "match/client/hud/TurretHudDisplay.h"
#include "match/client/ui/MatchUITemplates.h"
#include "match/client/ui/UiBuild.h"
#include "match/players/Player.h"

namespace Ruvo::Match {

namespace {

using namespace UiBuild;
using Engine::Color;

constexpr glm::vec2 Centre{0.5f, 0.5f};
// World units: the display's canvas is 4 wide and 2 high, 2.6 above the thing's feet.
constexpr glm::vec2 HudSize{4.0f, 2.0f};
constexpr float HudHeight = 2.6f;

// Fills the root of a new bar instance; the two bar templates differ in the fill colour alone.
void BuildHpBar(Engine::GameObject& root, const Color& fill) {
    Engine::UI::RectTransform::Of(root)->SetSizeDelta({3.2f, 0.42f});
    auto* bar = root.AddComponent<HPBar>();
    // The parts get a container of their own because the hit effect scales it, while HPBar's late
    // update turns the root.
    Engine::GameObject& container = Box(root, "Container", Centre, {0.0f, 0.0f}, {3.2f, 0.42f})->GetGameObject();
    bar->_container = Engine::Handle<Engine::GameObject>(&container);
    Picture(container, "Back", Centre, {0.0f, 0.0f}, {3.2f, 0.42f}, Color{0.0f, 0.0f, 0.0f, 0.7f});
    // Made after the back and before the fill, in the black that HPBar settles to by default, so
    // it shows no white until a hit. At 3.1 by 0.34 it leaves a rim of 0.05 at the sides and 0.04
    // above and below.
    bar->_hpBarWhiteoutFill = Engine::Handle<Engine::UI::Image>(
        Picture(container, "Whiteout", Centre, {0.0f, 0.0f}, {3.1f, 0.34f}, Color{0.0f, 0.0f, 0.0f, 1.0f}));
    bar->_hpBarFill = Engine::Handle<Engine::UI::Slider>(Bar(container, "Fill", Centre, {0.0f, 0.0f}, {3.1f, 0.34f}, fill));
    bar->_hpText = Engine::Handle<Engine::UI::Text>(Label(container, "Hp", Centre, {0.0f, 0.0f}, {3.1f, 0.34f}, 0.3f));
    // Has the same place and size as the normal number and starts at alpha 0, the state HPBar
    // returns it to after a hit.
    bar->_hpWhiteOutText = Engine::Handle<Engine::UI::Text>(
        Label(container, "HpWhiteout", Centre, {0.0f, 0.0f}, {3.1f, 0.34f}, 0.3f, Color{1.0f, 1.0f, 1.0f, 0.0f}));
}

Engine::GameObject& HudCanvas(Engine::GameObject& owner) {
    // As a child of the owner the canvas moves along with it, and the height set below is a local
    // offset from the owner's origin.
    Engine::GameObject* root = Engine::GameObject::Create("HudDisplay", &owner);
    auto* canvas = root->AddComponent<Engine::UI::Canvas>();
    canvas->SetRenderMode(Engine::UI::RenderMode::WorldSpace);
    Engine::UI::RectTransform::Of(*root)->SetSizeDelta(HudSize);
    root->GetTransform().SetLocalPosition(glm::vec3(0.0f, HudHeight, 0.0f));
    return *root;
}

// Adds the parts both displays share. Display must have the fields of BaseHudDisplay. The canvas
// group sits on the root, so its alpha fades the name, the bars and the damage numbers together.
template <class Display>
Display& BuildBase(Engine::GameObject& root) {
    auto* group = root.AddComponent<Engine::UI::CanvasGroup>();
    // Lets pointer hits pass through the display to whatever lies behind it.
    group->SetBlocksRaycasts(false);
    auto* display = root.AddComponent<Display>();
    display->_containerCanvasGroup = Engine::Handle<Engine::UI::CanvasGroup>(group);
    // A box for the bar alone: SetCorrectHpBar destroys all children of this container before it
    // makes a bar, so anything else placed in it would be lost.
    Engine::GameObject& bars = Box(root, "HealthBar", Centre, {0.0f, 0.0f}, {3.2f, 0.42f})->GetGameObject();
    display->_healthBarContainer = Engine::Handle<Engine::GameObject>(&bars);
    display->_defaultHpBar = FriendlyHpBarTemplateName;
    display->_enemyHpBar = EnemyHpBarTemplateName;
    // The helper's own object is also its container, so a number at local zero starts in the
    // middle of this box, 0.9 above the centre of the canvas.
    Engine::GameObject& texts = Box(root, "DamageTexts", Centre, {0.0f, 0.9f}, {3.2f, 1.0f})->GetGameObject();
    auto* helper = texts.AddComponent<DamageTextAnimationHelper>();
    helper->_damageTextTemplate = DamageTextTemplateName;
    helper->_damageTextsContainer = Engine::Handle<Engine::GameObject>(&texts);
    display->_damageTextHelper = Engine::Handle<DamageTextAnimationHelper>(helper);
    return *display;
}

}  // namespace

// Runs on every attach; the HasTemplate checks let a name that is already registered keep its
// template.
void RegisterHudTemplates() {
    RegisterMatchUITemplates();  // the bar brackets
    if (!Engine::SceneManager::HasTemplate(FriendlyHpBarTemplateName))
        Engine::SceneManager::RegisterTemplate(FriendlyHpBarTemplateName, [](Engine::GameObject& root) {
            BuildHpBar(root, Color{0.3f, 0.85f, 0.3f, 1.0f});
        });
    if (!Engine::SceneManager::HasTemplate(EnemyHpBarTemplateName))
        Engine::SceneManager::RegisterTemplate(EnemyHpBarTemplateName, [](Engine::GameObject& root) {
            BuildHpBar(root, Color{0.9f, 0.25f, 0.25f, 1.0f});
        });
    if (!Engine::SceneManager::HasTemplate(DamageTextTemplateName))
        Engine::SceneManager::RegisterTemplate(DamageTextTemplateName, [](Engine::GameObject& root) {
            Engine::UI::RectTransform::Of(root)->SetSizeDelta({2.0f, 0.6f});
            auto* controller = root.AddComponent<DamageTextController>();
            auto* text = root.AddComponent<Engine::UI::Text>();
            text->SetRichText(false);
            // The helper reads this as its _templateFontSize; with the default factors of 0.7 to
            // 1.3, numbers come out between 0.35 and 0.65.
            text->SetFontSize(0.5f);
            text->SetAlignment(Engine::UI::TextAnchor::MiddleCenter);
            text->SetRaycastTarget(false);
            controller->_text = Engine::Handle<Engine::UI::Text>(text);
        });
    if (!Engine::SceneManager::HasTemplate(LocalPlayerIndicatorTemplateName))
        Engine::SceneManager::RegisterTemplate(LocalPlayerIndicatorTemplateName, [](Engine::GameObject& root) {
            Engine::UI::RectTransform::Of(root)->SetSizeDelta({0.5f, 0.3f});
            Picture(root, "Marker", Centre, {0.0f, -0.75f}, {0.5f, 0.25f}, Color{0.3f, 0.8f, 1.0f, 1.0f});
        });
}

PlayerHudDisplay& AttachPlayerHud(Player& player) {
    RegisterHudTemplates();
    Engine::GameObject& root = HudCanvas(player.GetGameObject());
    PlayerHudDisplay& display = BuildBase<PlayerHudDisplay>(root);
    display.Watch(player);
    display._localPlayerIndicatorTemplate = LocalPlayerIndicatorTemplateName;
    display._playerNameText = Engine::Handle<Engine::UI::Text>(Label(root, "Name", Centre, {0.0f, 0.5f}, {4.0f, 0.5f}, 0.36f));
    {
        // Sits just below the hit point bar: that one reaches down to -0.21, and this one spans
        // -0.26 to -0.46.
        Engine::GameObject& weapon = Box(root, "WeaponBar", Centre, {0.0f, -0.36f}, {3.2f, 0.2f})->GetGameObject();
        Picture(weapon, "Back", Centre, {0.0f, 0.0f}, {3.2f, 0.2f}, Color{0.0f, 0.0f, 0.0f, 0.7f});
        // Both fills have the same place and size; the dim one is made first, so the bright one
        // follows it among the siblings.
        display._weaponBarFillBack = Engine::Handle<Engine::UI::Slider>(
            Bar(weapon, "FillBack", Centre, {0.0f, 0.0f}, {3.1f, 0.14f}, Color{0.55f, 0.4f, 0.1f, 1.0f}));
        display._weaponBarFillFront = Engine::Handle<Engine::UI::Slider>(
            Bar(weapon, "FillFront", Centre, {0.0f, 0.0f}, {3.1f, 0.14f}, Color{1.0f, 0.7f, 0.15f, 1.0f}));
        display._weaponBar = Engine::Handle<Engine::GameObject>(&weapon);
        display._weaponBarShaker = Engine::Handle<Utils::ShakeEffect>(weapon.AddComponent<Utils::ShakeEffect>());
        // The bounce has an x part only, 0.08 units on a bar 3.2 wide.
        display._weaponBarShaker.Get()->initialBounce = glm::vec3(0.08f, 0.0f, 0.0f);
        Engine::GameObject& flash = Fill(weapon, "Flash")->GetGameObject();
        auto* flashImage = flash.AddComponent<Engine::UI::Image>();
        flashImage->SetColor(Color{1.0f, 0.2f, 0.2f, 1.0f});
        flashImage->SetRaycastTarget(false);
        auto* flashGroup = flash.AddComponent<Engine::UI::CanvasGroup>();
        // The red overlay starts at alpha 0, so it can't be seen until the group's alpha is
        // raised.
        flashGroup->SetAlpha(0.0f);
        auto* flashEffect = flash.AddComponent<Utils::FlashEffectForUI>();
        flashEffect->canvasToFlash = Engine::Handle<Engine::UI::CanvasGroup>(flashGroup);
        display._flashEffect = Engine::Handle<Utils::FlashEffectForUI>(flashEffect);
    }
    // Returns the box together with its label, since the display keeps a handle to each.
    auto buffs = [&root](const std::string& name, float x) {
        Engine::GameObject& container = Box(root, name, Centre, {x, 0.0f}, {0.45f, 0.42f})->GetGameObject();
        Picture(container, "Back", Centre, {0.0f, 0.0f}, {0.45f, 0.42f}, Color{0.5f, 0.2f, 0.7f, 0.9f});
        auto* text = Label(container, "Amount", Centre, {0.0f, 0.0f}, {0.45f, 0.42f}, 0.3f);
        return std::make_pair(&container, text);
    };
    // Both boxes share one spot left of the bar: centred at -1.9 and 0.45 wide, they end at
    // -1.675, clear of the bar's edge at -1.6.
    auto [localBuffs, localBuffsText] = buffs("LocalPlayerBuffs", -1.9f);
    auto [otherBuffs, otherBuffsText] = buffs("OtherPlayersBuffs", -1.9f);
    display._localPlayerBuffsAmountContainer = Engine::Handle<Engine::GameObject>(localBuffs);
    display._localPlayerbuffsAmountText = Engine::Handle<Engine::UI::Text>(localBuffsText);
    display._otherPlayersBuffsAmountContainer = Engine::Handle<Engine::GameObject>(otherBuffs);
    display._otherPlayersbuffsAmountText = Engine::Handle<Engine::UI::Text>(otherBuffsText);
    {
        // Mirrors the buff boxes on the right of the bar, from 1.675 to 2.125.
        Engine::GameObject& keys = Box(root, "Keys", Centre, {1.9f, 0.0f}, {0.45f, 0.42f})->GetGameObject();
        Picture(keys, "Back", Centre, {0.0f, 0.0f}, {0.45f, 0.42f}, Color{0.8f, 0.7f, 0.2f, 0.9f});
        display._keysAmountText = Engine::Handle<Engine::UI::Text>(Label(keys, "Amount", Centre, {0.0f, 0.0f}, {0.45f, 0.42f}, 0.3f));
        display._keysAmountContainer = Engine::Handle<Engine::GameObject>(&keys);
    }
    {
        // Icon and amount lie side by side: the icon ends at x = -0.225 and the label begins at
        // -0.2.
        Engine::GameObject& currency = Box(root, "Currency", Centre, {0.0f, 0.9f}, {1.2f, 0.4f})->GetGameObject();
        display._currencyIconImage = Engine::Handle<Engine::UI::Image>(
            Picture(currency, "Icon", Centre, {-0.4f, 0.0f}, {0.35f, 0.35f}, Engine::Colors::White));
        display._currencyText = Engine::Handle<Engine::UI::Text>(Label(currency, "Amount", Centre, {0.2f, 0.0f}, {0.8f, 0.4f}, 0.3f));
        display._currencyContainer = Engine::Handle<Engine::GameObject>(&currency);
        display._ruvoCoinsIcon = "RuvoCoinIcon";
        display._diamondsIcon = "DiamondIcon";
        display._ruvoCoinsTextColor = Color{1.0f, 0.85f, 0.3f, 1.0f};
        display._diamondsTextColor = Color{0.5f, 0.85f, 1.0f, 1.0f};
    }
    return display;
}

TurretHudDisplay& AttachTurretHud(TerritoryController& turret) {
    RegisterHudTemplates();
    Engine::GameObject& root = HudCanvas(turret.GetGameObject());
    TurretHudDisplay& display = BuildBase<TurretHudDisplay>(root);
    // Beyond the shared parts a turret's display is given just its controller, through a handle
    // and not a bare pointer.
    display._territoryController = Engine::Handle<TerritoryController>(&turret);
    return display;
}

}  // namespace Ruvo::Match
