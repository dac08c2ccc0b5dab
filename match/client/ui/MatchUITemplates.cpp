/*
 * Builds the match overlay and the smaller pieces it uses in code, and registers them with the
 * scene manager as named templates. RegisterMatchUITemplates is the entry point; each builder it
 * registers here receives a root object and adds components and children to it. MatchUI::Build
 * assembles the overlay from helpers for flashes, team bars and buttons, and stores handles to the
 * parts in the MatchUI component, which works through those fields later. Repeated pieces such as
 * brackets and announcements are referred to by template name, so the names given to the
 * components must be the ones registered.
 */
#include "match/client/ui/MatchUITemplates.h"

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "match/client/ui/InMatchAnnouncement.h"
#include "match/client/ui/InMatchAnnouncementsManager.h"
#include "match/client/ui/MatchUI.h"
#include "match/client/ui/OffScreenIndicatorsManager.h"
#include "match/client/ui/UiBuild.h"
#include "match/core/PingTracker.h"
#include "shell/ui/progress/ProgressBarUI.h"

namespace Ruvo::Match {

namespace {

using namespace UiBuild;
using Engine::Color;

// Anchors are fractions of the parent with y growing upwards, so widgets hung from the top use
// negative y offsets to move down.
constexpr glm::vec2 Centre{0.5f, 0.5f};
constexpr glm::vec2 Top{0.5f, 1.0f};
constexpr glm::vec2 TopLeft{0.0f, 1.0f};
constexpr glm::vec2 TopRight{1.0f, 1.0f};
constexpr glm::vec2 Bottom{0.5f, 0.0f};

// Makes a full-size coloured layer that starts invisible. The effect is handed the group, so the
// strength of a flash is separate from the colour set on the image.
Utils::FlashEffectForUI* FlashGroup(Engine::GameObject& parent, const std::string& name, const Color& color) {
    auto* rect = Fill(parent, name);
    Engine::GameObject& object = rect->GetGameObject();
    auto* image = object.AddComponent<Engine::UI::Image>();
    image->SetColor(color);
    // The layer covers the whole overlay, so it must let touches through; otherwise it could catch
    // those meant for the sticks and buttons.
    image->SetRaycastTarget(false);
    auto* group = object.AddComponent<Engine::UI::CanvasGroup>();
    group->SetAlpha(0.0f);
    group->SetBlocksRaycasts(false);
    group->SetInteractable(false);
    auto* flash = object.AddComponent<Utils::FlashEffectForUI>();
    flash->canvasToFlash = Engine::Handle<Engine::UI::CanvasGroup>(group);
    return flash;
}

// Puts the team component and the bracketed bar on one holder and links them, so callers deal only
// with the returned TeamProgressUI. The position is an offset from the top centre of the parent.
TeamProgressUI* TeamBar(Engine::GameObject& parent, const std::string& name, glm::vec2 position, const Color& color) {
    Engine::GameObject& holder = Box(parent, name, Top, position, {300.0f, 34.0f})->GetGameObject();
    auto* team = holder.AddComponent<TeamProgressUI>();
    auto* bar = holder.AddComponent<UI::ProgressBarWithBrackets>();
    Picture(holder, "Back", Centre, {0.0f, 0.0f}, {300.0f, 34.0f}, Color{0.0f, 0.0f, 0.0f, 0.55f});
    // The fill measures 292 by 26 inside a back of 300 by 34, which leaves a rim of 4 units on
    // each side.
    auto* slider = Bar(holder, "Fill", Centre, {0.0f, 0.0f}, {292.0f, 26.0f}, color);
    bar->_powerSlider = Engine::Handle<Engine::UI::Slider>(slider);
    Engine::GameObject& brackets = Box(holder, "Brackets", Centre, {0.0f, 0.0f}, {292.0f, 26.0f})->GetGameObject();
    // The row sets the size of its children and stretches them over its width, so the bracket
    // count can differ between match types without a change here.
    auto* row = brackets.AddComponent<Engine::UI::HorizontalLayoutGroup>();
    row->SetChildForceExpandWidth(true);
    row->SetChildControlWidth(true);
    row->SetChildControlHeight(true);
    bar->_bracketsContainer = Engine::Handle<Engine::GameObject>(&brackets);
    // A template name, not an object: RegisterMatchUITemplates must have registered the bracket
    // under it.
    bar->_bracketTemplate = MatchBarBracketTemplateName;
    bar->_textPowerPoints = Engine::Handle<Engine::UI::Text>(Label(holder, "Text", Centre, {0.0f, 0.0f}, {292.0f, 26.0f}, 18.0f));
    team->_progressBar = Engine::Handle<UI::ProgressBarWithBrackets>(bar);
    team->_iconImage = Engine::Handle<Engine::UI::Image>(
        Picture(holder, "Icon", {0.0f, 0.5f}, {-24.0f, 0.0f}, {34.0f, 34.0f}, Engine::Colors::White));
    team->_ruvoCoinsIcon = "RuvoCoinIcon";
    team->_diamondsIcon = "DiamondIcon";
    return team;
}

Engine::UI::Button* MakeButton(Engine::GameObject& parent, const std::string& name, glm::vec2 anchor,
                               glm::vec2 position, glm::vec2 size, const std::string& caption) {
    Engine::GameObject& object = Box(parent, name, anchor, position, size)->GetGameObject();
    // Raycasts are not switched off here as they are for the flash layers, because a button needs
    // a graphic that can be hit.
    auto* image = object.AddComponent<Engine::UI::Image>();
    image->SetColor(Color{0.15f, 0.15f, 0.2f, 0.85f});
    auto* button = object.AddComponent<Engine::UI::Button>();
    Label(object, "Caption", Centre, {0.0f, 0.0f}, size, 22.0f);
    // Finds the caption label made just above, the only text under this new object.
    object.GetComponentInChildren<Engine::UI::Text>(true)->SetText(caption);
    return button;
}

void BuildAnnouncement(Engine::GameObject& root) {
    auto* rect = Engine::UI::RectTransform::Of(root);
    // Both anchors sit on one point, so the size delta below is the banner's actual size and does
    // not stretch with the parent.
    rect->SetAnchors(Top, Top);
    rect->SetSizeDelta({420.0f, 80.0f});
    auto* banner = root.AddComponent<InMatchAnnouncement>();
    Picture(root, "Back", Centre, {0.0f, 0.0f}, {420.0f, 80.0f}, Color{0.0f, 0.0f, 0.0f, 0.6f});
    // Builds one half of the banner. The halves are 200 wide and centred at -105 and 105, so they
    // span -205 to -5 and 5 to 205: a gap of 10 in the middle, inside a back that is 420 wide.
    auto side = [&root](const std::string& name, float x) {
        Engine::GameObject& holder = Box(root, name, Centre, {x, 0.0f}, {200.0f, 80.0f})->GetGameObject();
        auto* avatar = holder.AddComponent<InMatchAnnouncementAvatar>();
        avatar->_image = Engine::Handle<Engine::UI::Image>(
            Picture(holder, "Avatar", Centre, {0.0f, 10.0f}, {52.0f, 52.0f}, Engine::Colors::White));
        avatar->_name = Engine::Handle<Engine::UI::Text>(Label(holder, "Name", Centre, {0.0f, -28.0f}, {200.0f, 22.0f}, 18.0f));
        return avatar;
    };
    banner->_killerAvatar = Engine::Handle<InMatchAnnouncementAvatar>(side("Killer", -105.0f));
    banner->_deadAvatar = Engine::Handle<InMatchAnnouncementAvatar>(side("Dead", 105.0f));
}

}  // namespace

namespace UiBuild {
// A slider used purely as a display: it is not interactive, so the player cannot drag it, and its
// fill image ignores raycasts. It starts at 1 without notifying listeners.
Engine::UI::Slider* Bar(Engine::GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                        glm::vec2 size, const Engine::Color& fill) {
    Engine::GameObject& object = Box(parent, name, anchor, position, size)->GetGameObject();
    auto* slider = object.AddComponent<Engine::UI::Slider>();
    slider->SetInteractable(false);
    auto* fillRect = Fill(object, "Fill");
    auto* image = fillRect->GetGameObject().AddComponent<Engine::UI::Image>();
    image->SetColor(fill);
    image->SetRaycastTarget(false);
    slider->SetFillRect(fillRect);
    slider->SetValueWithoutNotify(1.0f);
    return slider;
}
}  // namespace UiBuild

// Stores each part on the component as it is made. MatchUI quietly skips widgets it cannot find,
// so a part that is built but not stored here would simply never react.
void MatchUI::Build(Engine::GameObject& root) {
    auto* canvas = root.AddComponent<Engine::UI::Canvas>();
    canvas->SetSortingOrder(10);
    auto* raycaster = root.AddComponent<Engine::UI::GraphicRaycaster>();
    auto* group = root.AddComponent<Engine::UI::CanvasGroup>();
    auto* ui = root.AddComponent<MatchUI>();
    // The HUD's watch over the connection to the match server: a server that stops sending
    // frames is left after a few seconds, as a lost connection is.
    root.AddComponent<Ping::PingTracker>();
    ui->_generalCanvasGroup = Engine::Handle<Engine::UI::CanvasGroup>(group);
    ui->_raycaster = Engine::Handle<Engine::UI::GraphicRaycaster>(raycaster);

    ui->_darkScreen = Engine::Handle<Utils::FlashEffectForUI>(FlashGroup(root, "DarkScreen", Engine::Colors::Black));
    // The red is already half transparent in its own colour, while the dark screen gets its
    // strength from the InAlpha that StartRespawnCountdown passes.
    ui->_getHitEffect = Engine::Handle<Utils::FlashEffectForUI>(FlashGroup(root, "GetHitEffect", Color{0.9f, 0.05f, 0.05f, 0.5f}));
    {
        Engine::GameObject& cover = Fill(root, "SpectateCover")->GetGameObject();
        auto* image = cover.AddComponent<Engine::UI::Image>();
        // At a group alpha of 1 the cover still darkens by only 0.35, since the group's alpha
        // multiplies the image's. Start sets the group to 0 and the spectate fade raises it.
        image->SetColor(Color{0.0f, 0.0f, 0.0f, 0.35f});
        image->SetRaycastTarget(false);
        auto* coverGroup = cover.AddComponent<Engine::UI::CanvasGroup>();
        coverGroup->SetBlocksRaycasts(false);
        ui->_spectateModeCover = Engine::Handle<Engine::UI::CanvasGroup>(coverGroup);
    }
    {
        Engine::GameObject& borders = Fill(root, "ScreenBorders")->GetGameObject();
        const Color edge{0.0f, 0.0f, 0.0f, 0.35f};
        // The offset of 6 is half the strip's width of 12, with the sign turned round for the
        // right edge.
        Picture(borders, "Left", {0.0f, 0.5f}, {6.0f, 0.0f}, {12.0f, 2000.0f}, edge);
        Picture(borders, "Right", {1.0f, 0.5f}, {-6.0f, 0.0f}, {12.0f, 2000.0f}, edge);
        ui->_screenBorders = Engine::Handle<Engine::GameObject>(&borders);
    }

    // The sticks' holders: the input side makes the sticks in them.
    const std::pair<const char*, MatchUI::JoystickKind> sticks[] = {
        {"MovementJoystick", MatchUI::JoystickKind::Movement},
        {"RegularAttackJoystick", MatchUI::JoystickKind::RegularAttack},
        {"SuperShotJoystick", MatchUI::JoystickKind::SuperShot},
    };
    for (const auto& [name, kind] : sticks) {
        Engine::GameObject& holder = Fill(root, name)->GetGameObject();
        // The hook has to be set before the overlay is built, as the sticks are made only here.
        // Without it the pointers stay null, which MatchUI tests for before using them.
        IRuvoJoystick* stick = MakeJoystick ? MakeJoystick(holder, kind) : nullptr;
        if (kind == MatchUI::JoystickKind::Movement) ui->_movementJoystick = stick;
        if (kind == MatchUI::JoystickKind::RegularAttack) ui->_regularAttackJoystick = stick;
        if (kind == MatchUI::JoystickKind::SuperShot) ui->_superShotJoystick = stick;
    }

    ui->_matchStartCountdownText =
        Engine::Handle<Engine::UI::Text>(Label(root, "MatchStartCountdown", Centre, {0.0f, 80.0f}, {400.0f, 120.0f}, 96.0f));
    ui->_respawnCountrdowText =
        Engine::Handle<Engine::UI::Text>(Label(root, "RespawnCountdown", Centre, {0.0f, 40.0f}, {400.0f, 160.0f}, 56.0f));
    ui->_respawnCountrdowText.Get()->SetRichText(true);  // its own text, with a line break
    // The wording is fixed here, and MatchUI only shows or hides the label.
    ui->_matchEndedText = Engine::Handle<Engine::UI::Text>(Label(root, "MatchEnded", Centre, {0.0f, 0.0f}, {600.0f, 120.0f}, 72.0f));
    ui->_matchEndedText.Get()->SetText("Match ended");
    {
        // The panel and its number are switched separately: the match type decides on the panel,
        // while the number stays hidden until the first count arrives.
        Engine::GameObject& left = Box(root, "RuvansLeft", TopLeft, {90.0f, -40.0f}, {160.0f, 50.0f})->GetGameObject();
        Picture(left, "Back", Centre, {0.0f, 0.0f}, {160.0f, 50.0f}, Color{0.0f, 0.0f, 0.0f, 0.5f});
        ui->_playersCounterText = Engine::Handle<Engine::UI::Text>(Label(left, "PlayersCounter", Centre, {0.0f, 0.0f}, {160.0f, 50.0f}, 30.0f));
        ui->_ruvansLeftContainer = Engine::Handle<Engine::GameObject>(&left);
    }
    {
        Engine::GameObject& bars = Fill(root, "TeamProgressBars")->GetGameObject();
        // The bars are 300 wide and centred at -170 and 170, which leaves 40 units between them at
        // the top centre.
        ui->_myTeamProgressBar = Engine::Handle<TeamProgressUI>(TeamBar(bars, "MyTeam", {-170.0f, -30.0f}, Color{0.25f, 0.55f, 1.0f, 1.0f}));
        ui->_enemyTeamProgressBar = Engine::Handle<TeamProgressUI>(TeamBar(bars, "EnemyTeam", {170.0f, -30.0f}, Color{1.0f, 0.3f, 0.3f, 1.0f}));
        ui->_teamProgressBarsContainer = Engine::Handle<Engine::GameObject>(&bars);
    }
    {
        Engine::GameObject& bars = Fill(root, "TeamTerritoryProgressBars")->GetGameObject();
        ui->_myTeamTerritoryProgressBar =
            Engine::Handle<TeamProgressUI>(TeamBar(bars, "MyTeam", {0.0f, -30.0f}, Color{0.25f, 0.55f, 1.0f, 1.0f}));
        // Index order matters: entry i serves the team with UI order i + 2, so three bars cover
        // orders 2 to 4. They sit at -70, -110 and -150, below the own bar at -30; a step of 40
        // leaves 6 units between bars 34 high.
        for (int i = 0; i < 3; ++i)
            ui->_enemyTeamTerritoryProgressBars.emplace_back(TeamBar(bars, "EnemyTeam" + std::to_string(i + 1),
                                                                     {0.0f, -70.0f - 40.0f * static_cast<float>(i)},
                                                                     Color{1.0f, 0.3f, 0.3f, 1.0f}));
        ui->_teamTerritoryProgressBarsContainer = Engine::Handle<Engine::GameObject>(&bars);
    }
    {
        Engine::GameObject& counter = Box(root, "PlayerCurrency", TopRight, {-90.0f, -40.0f}, {160.0f, 50.0f})->GetGameObject();
        auto* currency = counter.AddComponent<PlayerInMatchCurrencyUI>();
        Picture(counter, "Back", Centre, {0.0f, 0.0f}, {160.0f, 50.0f}, Color{0.0f, 0.0f, 0.0f, 0.5f});
        currency->_iconImage = Engine::Handle<Engine::UI::Image>(
            Picture(counter, "Icon", {0.0f, 0.5f}, {26.0f, 0.0f}, {36.0f, 36.0f}, Engine::Colors::White));
        // Narrower than the panel and shifted 16 to the right to leave room for the icon at the
        // left edge.
        currency->_currencyText = Engine::Handle<Engine::UI::Text>(Label(counter, "Amount", Centre, {16.0f, 0.0f}, {110.0f, 50.0f}, 30.0f));
        // Shown until CurrencyChangedCallback writes the real amount.
        currency->_currencyText.Get()->SetText("0");
        currency->_ruvoCoinsIcon = "RuvoCoinIcon";
        currency->_diamondsIcon = "DiamondIcon";
        ui->_playerCurrency = Engine::Handle<PlayerInMatchCurrencyUI>(currency);
    }
    {
        // The same 420 by 80 as a single announcement banner, so the feed's box matches what is
        // built from the template.
        Engine::GameObject& feed = Box(root, "KillFeed", Top, {0.0f, -120.0f}, {420.0f, 80.0f})->GetGameObject();
        auto* announcements = feed.AddComponent<InMatchAnnouncementsManager>();
        announcements->_announcementTemplate = InMatchAnnouncementTemplateName;
        announcements->_stormAvatar = StormAvatarSprite;
        ui->_announcementsManager = Engine::Handle<InMatchAnnouncementsManager>(announcements);
    }
    {
        // No handle is kept in MatchUI, so the overlay's own code does not steer the indicators.
        Engine::GameObject& indicators = Fill(root, "OffScreenIndicators")->GetGameObject();
        indicators.AddComponent<OffScreenIndicatorsManager>()->_offScreenIndicatorTemplate = OffScreenIndicatorTemplateName;
    }
    // Sits below the currency panel: that one ends 65 units from the top and this one begins at
    // 85. The click listeners are added in MatchUI::Start, not here.
    ui->_quitMatchButton =
        Engine::Handle<Engine::UI::Button>(MakeButton(root, "QuitMatch", TopRight, {-80.0f, -110.0f}, {140.0f, 50.0f}, "Quit"));
    ui->_exitMatchOnSpectateButton =
        Engine::Handle<Engine::UI::Button>(MakeButton(root, "ExitSpectate", Bottom, {0.0f, 70.0f}, {220.0f, 60.0f}, "Exit"));
}

// Each name is checked before it is registered here, so a repeated call leaves the templates
// already present in place.
void RegisterMatchUITemplates() {
    if (!Engine::SceneManager::HasTemplate(MatchBarBracketTemplateName))
        Engine::SceneManager::RegisterTemplate(MatchBarBracketTemplateName, [](Engine::GameObject& root) {
            Engine::UI::RectTransform::Of(root);
            auto* bracket = root.AddComponent<UI::ProgressBarBracket>();
            // Each bracket draws only the divider at its right edge, 2 wide and as high as the
            // bar's fill. Ten brackets side by side therefore give ten marks, the last one at the
            // end of the bar.
            auto* mark = UiBuild::Picture(root, "Mark", {1.0f, 0.5f}, {-1.0f, 0.0f}, {2.0f, 26.0f},
                                          Engine::Color{0.0f, 0.0f, 0.0f, 0.6f});
            bracket->_contentContainer = Engine::Handle<Engine::GameObject>(&mark->GetGameObject());
        });
    if (!Engine::SceneManager::HasTemplate(InMatchAnnouncementTemplateName))
        Engine::SceneManager::RegisterTemplate(InMatchAnnouncementTemplateName, BuildAnnouncement);
    RegisterOffScreenIndicatorTemplate();
    // Build is a static member, so its address serves as a plain builder function without an
    // overlay instance.
    if (!Engine::SceneManager::HasTemplate(MatchUITemplateName))
        Engine::SceneManager::RegisterTemplate(MatchUITemplateName, &MatchUI::Build);
}

}  // namespace Ruvo::Match
