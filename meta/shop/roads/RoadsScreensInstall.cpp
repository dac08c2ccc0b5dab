/*
 * Builds the roads screen, its level cells and the lobby's road panel in code, object by object,
 * and plugs them into the rest of the client. InstallRoadsScreens registers one builder for the
 * scene and one for each cell template, then assigns the hooks other modules call. The builders
 * share small helpers that create a child object, put components on it and store the pointers in
 * the owner's fields. Clicks run from the buttons built here into methods of the screen or panel,
 * while hook calls look up the current instance each time they run.
 */
#include "meta/shop/roads/RoadsScreensInstall.h"

#include "contracts/lobby/LobbyMenuHooks.h"
#include "contracts/services/AnalyticsSources.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingScrollList.h"
#include "engine/ui/ScrollRect.h"
#include "meta/shop/roads/OpenRoadRewardFlowV2.h"
#include "meta/shop/roads/ProgressionRoadsPanelManager.h"
#include "meta/shop/roads/ProgressionRoadsUIManager.h"
#include "shell/scenes/RuvoScenesManager.h"

namespace Ruvo::OutOfMatch::Screens::Roads {

namespace {

// A level cell's height in canvas units.
constexpr float ROAD_CELL_HEIGHT = 150.0f;

// The caller gets the new component, not its object, and goes through GetGameObject when it has to
// hang more children on it.
template <class T>
T* RoadsChild(Engine::GameObject& parent, const std::string& name) {
    return Engine::GameObject::Create(name, &parent)->AddComponent<T>();
}

Engine::GameObject* RoadsChildObject(Engine::GameObject& parent, const std::string& name) {
    return Engine::GameObject::Create(name, &parent);
}

// The badge starts inactive, so a counter shows nothing until other code activates it.
Ruvo::UI::BadgeUI* RoadsBadge(Engine::GameObject& parent, const std::string& name) {
    auto* badge = RoadsChild<Ruvo::UI::BadgeUI>(parent, name);
    badge->_textValue = RoadsChild<Engine::UI::Text>(badge->GetGameObject(), "Value");
    badge->GetGameObject().SetActive(false);
    return badge;
}

// Both looks are created as children and handed to the graphics component, which is returned so
// the owner can switch between them. The gold pass button is built here too: for it the two looks
// tell whether the gems cover the price, not which tab is chosen.
Ruvo::UI::GenericButtonGraphics* RoadsTab(Engine::GameObject& parent, const std::string& name,
                                          std::function<void()> onClick) {
    auto* object = RoadsChildObject(parent, name);
    object->AddComponent<Engine::UI::Button>()->OnClick().AddListener(std::move(onClick));
    auto* graphics = object->AddComponent<Ruvo::UI::GenericButtonGraphics>();
    graphics->_buttonEnableGraphic = RoadsChildObject(*object, "Selected");
    graphics->_buttonDisableGraphic = RoadsChildObject(*object, "Unselected");
    return graphics;
}

// Level cells and the lobby panel both get their reward buttons here, so a child or field added
// for one appears in the other as well. The components on the reward's own object (button, canvas
// group, animator) act on the whole reward, while the parts below are separate children that can
// be shown or hidden one by one.
ProgressRoadReward* BuildRoadReward(Engine::GameObject& parent, const std::string& name) {
    auto* reward = RoadsChild<ProgressRoadReward>(parent, name);
    Engine::GameObject& object = reward->GetGameObject();
    reward->_button = object.AddComponent<Engine::UI::Button>();
    reward->_canvasGroup = object.AddComponent<Engine::UI::CanvasGroup>();
    reward->_animator = object.AddComponent<Engine::Animator>();
    // The picture sits inside a container of its own, so the container can be changed without
    // touching the image component.
    auto* container = RoadsChildObject(object, "ImageContainer");
    reward->_rewardImageContainer = container;
    reward->_rewardImage = RoadsChild<Engine::UI::Image>(*container, "Image");
    reward->_goldPassLook = RoadsChildObject(object, "GoldPass");
    reward->_prizeNameText = RoadsChild<Engine::UI::Text>(object, "PrizeName");
    reward->_lockImage = RoadsChildObject(object, "Lock");
    reward->_collectedV = RoadsChildObject(object, "Collected");
    auto* label = RoadsChild<Ruvo::UI::LabelController>(object, "RuvanLabel");
    label->_lableText = RoadsChild<Engine::UI::Text>(label->GetGameObject(), "Text");
    reward->_ruvanLabel = label;
    reward->_loadingBar = RoadsChild<Ruvo::UI::EndlessLoadingBarController>(object, "Loading");
    // The coin and gem lists both run from small to extra large with four entries, so an index
    // means the same size in either. Keep order and length the same when editing one of them.
    reward->_ruvoCoinsRewardDatas = {{"RuvoCoinsSmall", 1.0f, ""}, {"RuvoCoinsMedium", 1.0f, ""},
                                     {"RuvoCoinsLarge", 1.0f, ""}, {"RuvoCoinsExtraLarge", 1.0f, ""}};
    reward->_gemRewardDatas = {{"GemsSmall", 1.0f, ""}, {"GemsMedium", 1.0f, ""}, {"GemsLarge", 1.0f, ""},
                               {"GemsExtraLarge", 1.0f, ""}};
    reward->_ruvoBoxRewardData = {"RuvoBox", 1.0f, ""};
    reward->_powerTokenRewardData = {"PowerToken", 1.0f, ""};
    reward->_arenaRewardData = {"Arena", 1.0f, ""};
    return reward;
}

// The object comes from the template system, and the cell component goes on that root itself,
// because the list expects to find a ProgressRoadCell there. Basic and gold pass rewards have the
// same structure and differ in object name and in the field that holds them.
void BuildRoadCell(Engine::GameObject& object) {
    auto* cell = object.AddComponent<ProgressRoadCell>();
    cell->_basicReward = BuildRoadReward(object, "Basic");
    cell->_goldPassReward = BuildRoadReward(object, "GoldPass");
    auto* bar = RoadsChild<Ruvo::UI::ProgressBarWithSliderUI>(object, "Bar");
    bar->_textPowerPoints = RoadsChild<Engine::UI::Text>(bar->GetGameObject(), "Text");
    bar->_powerSlider = RoadsChild<Engine::UI::Slider>(bar->GetGameObject(), "Slider");
    bar->_fillImage = RoadsChild<Engine::UI::Image>(bar->GetGameObject(), "Fill");
    cell->_progressBar = bar;
    cell->_levelBadge = RoadsBadge(object, "LevelBadge");
    cell->_goldPassShine = RoadsChildObject(object, "GoldShine");
}

// Every listener captures the raw screen pointer. The buttons hang below the same root object that
// carries the screen, so they belong to one hierarchy; a button moved elsewhere could outlive the
// pointer it calls through.
void BuildRoadsScreen() {
    auto* root = Engine::GameObject::Create(ProgressionRoadsUIManager::SCENE_NAME);
    auto* screen = root->AddComponent<ProgressionRoadsUIManager>();
    screen->_canvases = {root->AddComponent<Engine::UI::Canvas>()};
    // Three passes give each road three objects, such as XpSidebar and StarsSidebar in the first.
    // The std::string is needed because two C strings can't be joined with a plus.
    for (const char* part : {"Sidebar", "Background", "Runner"}) {
        screen->_xpRoadObjects.emplace_back(RoadsChildObject(*root, std::string("Xp") + part));
        screen->_starsRoadObjects.emplace_back(RoadsChildObject(*root, std::string("Stars") + part));
    }
    screen->_xpUnclaimedCounter = RoadsBadge(*root, "XpUnclaimed");
    screen->_starsUnclaimedCounter = RoadsBadge(*root, "StarsUnclaimed");
    screen->_xpTabButton = RoadsTab(*root, "XpTab", [screen] { screen->OnXpTabClicked(); });
    screen->_starsTabButton = RoadsTab(*root, "StarsTab", [screen] { screen->OnStarsTabClicked(); });
    screen->_goldPassButtonGraphics = RoadsTab(*root, "GoldPass", [screen] { screen->OnBuyGoldPassClicked(); });
    // The button's object and its price text are both reached through the graphics handle, so that
    // handle has to be assigned first.
    screen->_goldPassButton = &screen->_goldPassButtonGraphics.Get()->GetGameObject();
    screen->_goldPassPriceText = RoadsChild<Engine::UI::Text>(screen->_goldPassButtonGraphics.Get()->GetGameObject(), "Price");
    RoadsChild<Engine::UI::Button>(*root, "Close")->OnClick().AddListener([screen] { screen->OnCloseClicked(); });
    RoadsChild<Engine::UI::Button>(*root, "Shop")->OnClick().AddListener([screen] { screen->OnShopClicked(); });
    {
        // A vertical list over the screen, one level cell after another.
        auto* view = RoadsChildObject(*root, "List");
        Engine::UI::RectTransform::Of(*view)->StretchToParent();
        // Clips the cells that stick out past the edge of the view while the list scrolls.
        view->AddComponent<Engine::UI::RectMask2D>();
        auto* scroll = view->AddComponent<Engine::UI::ScrollRect>();
        scroll->SetHorizontal(false);
        scroll->SetContent(Engine::UI::RectTransform::Of(*RoadsChildObject(*view, "Content")));
        // The scroll rect already has its content when the list receives it, and the list has its
        // scroll rect and row height before the screen gets the handle. Each row is given the same
        // height, so a cell of another size needs ROAD_CELL_HEIGHT changed as well.
        auto* list = view->AddComponent<Engine::UI::RecyclingScrollList>();
        list->SetScrollRect(scroll);
        list->SetRowExtent(ROAD_CELL_HEIGHT);
        screen->_recyclableScrollRect = list;
    }
    // These must be the names InstallRoadsScreens registers, since the list creates its cells by
    // template name.
    screen->_xpCellTemplate = XP_ROAD_CELL_TEMPLATE;
    screen->_starsCellTemplate = STARS_ROAD_CELL_TEMPLATE;
    screen->_ruvoCoinsCounter = RoadsChild<Ruvo::UI::NumericProgressUI>(*root, "Coins");
    screen->_gemsCounter = RoadsChild<Ruvo::UI::NumericProgressUI>(*root, "Gems");
}

}  // namespace

// The panel object is itself a button, with the two tab buttons as children that have listeners of
// their own.
ProgressionRoadsPanelManager* BuildProgressionRoadsPanel(Engine::GameObject& parent) {
    auto* panel = RoadsChild<ProgressionRoadsPanelManager>(parent, "RoadsPanel");
    Engine::GameObject& object = panel->GetGameObject();
    object.AddComponent<Engine::UI::Button>()->OnClick().AddListener([panel] { panel->OnPanelClicked(); });
    panel->_xpTabButton = RoadsTab(object, "XpTab", [panel] { panel->OnXpTabClicked(); });
    panel->_starsTabButton = RoadsTab(object, "StarsTab", [panel] { panel->OnStarsTabClicked(); });
    panel->_xpUnclaimedCounter = RoadsBadge(object, "XpUnclaimed");
    panel->_starsUnclaimedCounter = RoadsBadge(object, "StarsUnclaimed");
    // Rewards go into one flat list, basic before gold pass: cell k has them at 2k and 2k + 1, so
    // the last cell (k = 2) uses 4 and 5. The order of the two calls therefore matters. The level
    // text is a child of the panel, not of the cell container, so hiding a container leaves its
    // text alone.
    for (int k = 0; k < 3; ++k) {
        const std::string n = std::to_string(k);
        auto* cell = RoadsChildObject(object, "Cell" + n);
        panel->_cellContainers.emplace_back(cell);
        panel->_levelTexts.emplace_back(RoadsChild<Engine::UI::Text>(object, "Level" + n));
        panel->_progressRoadRewards.emplace_back(BuildRoadReward(*cell, "Basic"));
        panel->_progressRoadRewards.emplace_back(BuildRoadReward(*cell, "GoldPass"));
    }
    panel->_barFillMask = RoadsChild<Engine::UI::Image>(object, "BarFill");
    panel->_secondEmptyLabel = RoadsChildObject(object, "SecondEmpty");
    panel->_thirdEmptyLabel = RoadsChildObject(object, "ThirdEmpty");
    panel->_progressText = RoadsChild<Engine::UI::Text>(object, "Progress");
    // The bar piece leading to the second cell goes when the shown level is the last one, the
    // piece leading to the third already when it is the one before last.
    panel->_disableOnLastSceneObjects = {RoadsChildObject(object, "BarToSecond")};
    panel->_disableOnLastOrBeforeLastSceneObjects = {RoadsChildObject(object, "BarToThird")};
    panel->_xpRoadGraphics = {RoadsChildObject(object, "XpGraphics")};
    panel->_starsRoadGraphics = {RoadsChildObject(object, "StarsGraphics")};
    return panel;
}

void InstallRoadsScreens() {
    // Both templates use the same builder, so Xp and Stars cells have an identical structure under
    // different names.
    Engine::SceneManager::RegisterTemplate(XP_ROAD_CELL_TEMPLATE, [](Engine::GameObject& cell) { BuildRoadCell(cell); });
    Engine::SceneManager::RegisterTemplate(STARS_ROAD_CELL_TEMPLATE,
                                           [](Engine::GameObject& cell) { BuildRoadCell(cell); });
    Engine::SceneManager::RegisterScene(ProgressionRoadsUIManager::SCENE_NAME, [](Engine::Scene&) { BuildRoadsScreen(); });

    // The panel is looked up at call time, not captured, so the hooks can be installed before any
    // panel exists and do nothing while there is none.
    LobbyMenuHooks::UpdateLobbyRoadsPanel = [] {
        if (auto* panel = ProgressionRoadsPanelManager::Instance()) panel->UpdateRoadAndUI();
    };
    LobbyMenuHooks::UpdateXpRoadRewardsCounter = [] {
        if (auto* panel = ProgressionRoadsPanelManager::Instance()) panel->ManuallyUpdateXpRoadRewardsCounter();
    };
    LobbyMenuHooks::UpdateStarRoadRewardsCounter = [] {
        if (auto* panel = ProgressionRoadsPanelManager::Instance()) panel->ManuallyUpdateStarRoadRewardsCounter();
    };
    // As long as a roads screen instance exists its road type is reported, otherwise the lobby
    // panel's. Each of them keeps its own choice, so the two can differ.
    AnalyticsSources::CurrentRoadType = [] {
        return static_cast<int>(ProgressionRoadsUIManager::Instance() ? ProgressionRoadsUIManager::_currentRoadType
                                                                      : ProgressionRoadsPanelManager::CurrentRoadType);
    };
    // An existing instance isn't enough for a refresh: the roads scene must also be the one
    // currently open, otherwise it is activated. The refresh passes false, so the list doesn't
    // jump to the current level under the player.
    Account::ProgressionRoadsManager::ShowOrRefreshRoadsScreen = [] {
        auto* screen = ProgressionRoadsUIManager::Instance();
        if (screen && Helpers::RuvoScenesManager::CurrentOpenedSceneName() == ProgressionRoadsUIManager::SCENE_NAME)
            screen->UpdateRoadData(false);
        else
            Helpers::RuvoScenesManager::ActivateScene(ProgressionRoadsUIManager::SCENE_NAME).Done();
    };
    InstallRoadRewardFlow();
}

}  // namespace Ruvo::OutOfMatch::Screens::Roads
