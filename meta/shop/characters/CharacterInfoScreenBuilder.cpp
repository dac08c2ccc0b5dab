/*
 * Puts the character screen together from code: each part becomes an object with its component and
 * is stored in the field through which CharacterInfoScreenManager or a parent widget later reaches
 * it. Small helpers make the parts that consist of several objects, and BuildCharacterInfoScreen
 * calls them and fills the manager's fields. The button fields have to be filled before the
 * manager's Start, because its Bind passes over empty handles and does not look again. The bracket
 * template is registered apart from the build, since the stat bars hold only its name.
 */
#include "meta/shop/characters/CharacterInfoScreenBuilder.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "meta/shop/characters/CharacterInfoScreenManager.h"

namespace Ruvo::OutOfMatch::Screens::Characters {

namespace {

using Engine::GameObject;

// Returns the component, not the object; callers that need the object for further children go back
// through GetGameObject().
template <class T>
T* InfoChild(GameObject& parent, const std::string& name) {
    return GameObject::Create(name, &parent)->AddComponent<T>();
}

// The click target and the price display share one object, so switching that object off through
// the VisualUpgradeButton also takes the click away. The manager does this with the skin unlock
// button.
Shop::VisualUpgradeButton* PriceButton(GameObject& parent, const std::string& name) {
    auto* object = GameObject::Create(name, &parent);
    auto* button = object->AddComponent<Shop::VisualUpgradeButton>();
    button->_button = object->AddComponent<Engine::UI::Button>();
    button->_upgradableGraphic = GameObject::Create("Upgradable", object);
    button->_nonUpgradableGraphic = GameObject::Create("NotUpgradable", object);
    button->_priceText = InfoChild<Engine::UI::Text>(*object, "Price");
    return button;
}

UI::BadgeUI* Badge(GameObject& parent, const std::string& name) {
    auto* badge = InfoChild<UI::BadgeUI>(parent, name);
    badge->_textValue = InfoChild<Engine::UI::Text>(badge->GetGameObject(), "Value");
    return badge;
}

// The two swap points lie 10 units to either side of the stand's origin in its local space, so
// they move along with the stand. The name's text and its animator sit on one object.
Account::LobbyRuvanDisplayer* Stand(GameObject& root) {
    auto* stand = GameObject::Create("Stand", &root);
    auto* displayer = stand->AddComponent<Account::LobbyRuvanDisplayer>();
    displayer->_ruvanContainer = GameObject::Create("Container", stand);
    auto* right = GameObject::Create("SwapRight", stand);
    right->GetTransform().SetLocalPosition({10, 0, 0});
    auto* left = GameObject::Create("SwapLeft", stand);
    left->GetTransform().SetLocalPosition({-10, 0, 0});
    displayer->_swapRightPosition = right;
    displayer->_swapLaftPosition = left;
    auto* name = GameObject::Create("Name", stand);
    displayer->_nameTxt = name->AddComponent<Engine::UI::Text>();
    displayer->_labelAnimator = name->AddComponent<Engine::Animator>();
    displayer->_menuCharacterButton = InfoChild<UI::MenuCharacterButton>(*stand, "Touch");
    return displayer;
}

// Names count from 1 while the list counts from 0: Segment1 is entry 0 and Segment10 is entry 9.
// Entries are added in creation order, so keep the loop ascending.
Account::RuvanRoadPanelController* RoadPanel(GameObject& root) {
    auto* object = GameObject::Create("Road", &root);
    auto* panel = object->AddComponent<Account::RuvanRoadPanelController>();
    for (int i = 0; i < CHARACTER_ROAD_SEGMENTS; ++i) {
        auto* segmentObject = GameObject::Create("Segment" + std::to_string(i + 1), object);
        auto* segment = segmentObject->AddComponent<Account::RuvanRoadSegmentController>();
        segment->_barImage = InfoChild<Engine::UI::Image>(*segmentObject, "Bar");
        segment->_badgeFill = InfoChild<Engine::UI::Image>(*segmentObject, "Badge");
        segment->_badgeFrameContainer = GameObject::Create("Frame", segmentObject);
        segment->_claimbled = {GameObject::Create("Claimed", segmentObject)};
        segment->_button = InfoChild<Engine::UI::Button>(*segmentObject, "Button");
        segment->_animator = segmentObject->AddComponent<Engine::Animator>();
        panel->_ruvanRoadSegmentControllers.emplace_back(segment);
    }
    return panel;
}

// The bar gets a container and a template name but no bracket marks yet. The name must be the one
// used in RegisterCharacterInfoTemplates, or the marks cannot be found by it.
UI::ProgressBarWithBrackets* BracketBar(GameObject& parent, const std::string& name) {
    auto* bar = InfoChild<UI::ProgressBarWithBrackets>(parent, name);
    bar->_textPowerPoints = InfoChild<Engine::UI::Text>(bar->GetGameObject(), "Text");
    bar->_bracketsContainer = GameObject::Create("Brackets", &bar->GetGameObject());
    bar->_bracketTemplate = BRACKET_TEMPLATE;
    bar->_canvasGroup = bar->GetGameObject().AddComponent<Engine::UI::CanvasGroup>();
    bar->_powerSlider = InfoChild<Engine::UI::Slider>(bar->GetGameObject(), "Slider");
    return bar;
}

}  // namespace

void RegisterCharacterInfoTemplates() {
    Engine::SceneManager::RegisterTemplate(BRACKET_TEMPLATE, [](GameObject& root) {
        root.AddComponent<UI::ProgressBarBracket>()->_contentContainer = GameObject::Create("Mark", &root);
    });
}

void BuildCharacterInfoScreen() {
    using Screen = CharacterInfoScreenManager;
    auto* root = GameObject::Create(Screen::SCENE_NAME);
    auto* screen = root->AddComponent<Screen>();
    screen->_canvases = {root->AddComponent<Engine::UI::Canvas>()};
    screen->_homeButton = InfoChild<Engine::UI::Button>(*root, "Home");
    screen->_backButton = InfoChild<Engine::UI::Button>(*root, "Back");
    screen->_selectButton = InfoChild<Engine::UI::Button>(*root, "Select");
    screen->_shopButton = InfoChild<Engine::UI::Button>(*root, "Shop");
    screen->_tryButton = InfoChild<Engine::UI::Button>(*root, "Try");
    screen->_nameText = InfoChild<Engine::UI::Text>(*root, "Name");
    screen->_descriptionText = InfoChild<Engine::UI::Text>(*root, "Description");
    auto* locked = GameObject::Create("LockedReason", root);
    screen->_lockedReasonContainer = locked;
    screen->_lockedReasonText = InfoChild<Engine::UI::Text>(*locked, "Text");
    // The name serves twice, as the object's name and as the choice of field: "Gems" goes to
    // _gemsProgressUI, the other one to _ruvoCoinsProgressUI.
    for (const char* name : {"Gems", "Coins"}) {
        auto* counter = InfoChild<UI::NumericProgressUI>(*root, name);
        counter->_numericText = InfoChild<Engine::UI::Text>(counter->GetGameObject(), "Value");
        (std::string(name) == "Gems" ? screen->_gemsProgressUI : screen->_ruvoCoinsProgressUI) = counter;
    }
    // The screen keeps both the price display and the Button inside it: UpdateButtons redraws the
    // first, Bind listens to the second. The skin unlock pair below is split in the same way.
    auto* upgrade = PriceButton(*root, "Upgrade");
    screen->_levelUpgradeButton = upgrade;
    screen->_upgradeButton = upgrade->_button;
    auto* unlock = PriceButton(*root, "SkinUnlock");
    screen->_skinUnlockUpgradeButton = unlock;
    screen->_skinUnlockButton = unlock->_button;
    auto* loading = GameObject::Create("Loading", root);
    auto* bar = loading->AddComponent<UI::EndlessLoadingBarController>();
    bar->_transformToScale = loading;
    screen->_loadingBar = bar;
    auto* stand = Stand(*root);
    screen->_ruvanDisplayer = stand;
    auto* picker = InfoChild<Account::RuvanSkinSelectionUI>(*root, "Skins");
    picker->_nextSkin = InfoChild<Engine::UI::Button>(picker->GetGameObject(), "Next");
    picker->_previousSkin = InfoChild<Engine::UI::Button>(picker->GetGameObject(), "Previous");
    picker->_currentSkinNameText = InfoChild<Engine::UI::Text>(picker->GetGameObject(), "SkinName");
    picker->Awake();  // its buttons are bound now that they exist
    screen->_skinSelection = picker;
    auto* level = InfoChild<UI::LevelProgressUI>(*root, "Level");
    // One badge is reached by two routes: the level display holds it for its number, while the
    // screen holds its object to pulse the scale after a level-up.
    auto* levelBadge = Badge(level->GetGameObject(), "Badge");
    level->_levelBadge = levelBadge;
    auto* levelBar = InfoChild<UI::ProgressBarWithSliderUI>(level->GetGameObject(), "Bar");
    levelBar->_textPowerPoints = InfoChild<Engine::UI::Text>(levelBar->GetGameObject(), "Text");
    level->_progressBar = levelBar;
    screen->_levelProgressUI = level;
    screen->_levelBadge = &levelBadge->GetGameObject();
    screen->_roadPanel = RoadPanel(*root);
    auto* skinBadge = Badge(*root, "SkinBadge");
    // Hidden from the start, so no empty badge shows before UpdateNotifications passes the first
    // count.
    skinBadge->GetGameObject().SetActive(false);
    screen->_skinBadge = skinBadge;
    auto* stats = GameObject::Create("Stats", root);
    // The order here becomes the order of _parameterControllers, and AnimateStatBars walks that
    // list. When a level-up changes Hp, NormalDamage and SuperDamage, they animate in just that
    // order, one delay apart.
    static constexpr Account::ParameterType kStats[] = {
        Account::ParameterType::Hp,          Account::ParameterType::Speed,          Account::ParameterType::NormalDamage,
        Account::ParameterType::SuperDamage, Account::ParameterType::NormalAOERadius, Account::ParameterType::SuperAOERadius,
        Account::ParameterType::NormalRange, Account::ParameterType::SuperRange,      Account::ParameterType::NormalDOT,
        Account::ParameterType::SuperDOT};
    for (Account::ParameterType type : kStats) {
        // The number in the name is the enum value of the type, not the position in kStats.
        auto* object = GameObject::Create("Stat" + std::to_string(static_cast<int>(type)), stats);
        auto* controller = object->AddComponent<Account::RuvanInfoParameterController>();
        controller->_parameterType = type;
        auto* statBar = BracketBar(*object, "Bar");
        controller->_progressBarWithBrackets = statBar;
        // The health and speed bars are also kept by themselves, because OnSceneActivated sets the
        // bracket count on these two directly.
        if (type == Account::ParameterType::Hp) screen->_healthBar = statBar;
        if (type == Account::ParameterType::Speed) screen->_speedBar = statBar;
        screen->_parameterControllers.emplace_back(controller);
    }
    screen->_godRays = InfoChild<Engine::UI::CanvasGroup>(*root, "GodRays");
    screen->_particleContainer = GameObject::Create("Particles", root);
    // Rays and particles belong to the level-up effect and start switched off; PlayLevelUpEffect
    // switches them on.
    screen->_godRays.Get()->GetGameObject().SetActive(false);
    screen->_particleContainer.Get()->SetActive(false);
}

}  // namespace Ruvo::OutOfMatch::Screens::Characters
