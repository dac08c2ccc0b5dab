/*
 * Builds the character card and the selection scene in code, and wires the hooks through which
 * other screens open them. The builders create objects parent first, add components and store the
 * pointers in the fields that the portrait and screen classes read later. Nothing is built at
 * install time: the scene manager receives builder callbacks under the names that activation and
 * instantiation use. The selection manager reaches the information screen through a hook, so it
 * needs only the contract header and not that screen's class.
 */
#include "meta/shop/characters/CharacterSelectionInstall.h"

#include "contracts/lobby/LobbyMenuHooks.h"
#include "contracts/shop/CharacterScreenHooks.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "meta/shop/characters/CharacterInfoScreenBuilder.h"
#include "meta/shop/characters/CharacterInfoScreenManager.h"
#include "meta/shop/characters/CharacterSelectionManager.h"

namespace Ruvo::OutOfMatch::Screens::Characters {

namespace {

// The new object is parented before the component is added, and the component is returned so that
// callers can nest further children under its object.
template <class T>
T* SelectionChild(Engine::GameObject& parent, const std::string& name) {
    return Engine::GameObject::Create(name, &parent)->AddComponent<T>();
}

Engine::GameObject* SelectionChildObject(Engine::GameObject& parent, const std::string& name) {
    return Engine::GameObject::Create(name, &parent);
}

// Fills an empty object as one card. The button and the portrait sit on the same object, so a tap
// anywhere on the card goes to Select() of that portrait. Fields not assigned here keep their
// defaults, so a new part of the card needs both a child and an assignment.
void BuildPortrait(Engine::GameObject& object) {
    auto* portrait = object.AddComponent<CharacterSelectionPortrait>();
    object.AddComponent<Engine::UI::Button>()->OnClick().AddListener([portrait] { portrait->Select(); });
    portrait->_nameText = SelectionChild<Engine::UI::Text>(object, "Name");
    auto* bar = SelectionChild<Ruvo::UI::LevelProgressUI>(object, "Level");
    auto* badge = SelectionChild<Ruvo::UI::BadgeUI>(bar->GetGameObject(), "Badge");
    badge->_textValue = SelectionChild<Engine::UI::Text>(badge->GetGameObject(), "Value");
    bar->_levelBadge = badge;
    auto* progress = SelectionChild<Ruvo::UI::ProgressBarWithSliderUI>(bar->GetGameObject(), "Bar");
    progress->_textPowerPoints = SelectionChild<Engine::UI::Text>(progress->GetGameObject(), "Text");
    bar->_progressBar = progress;
    portrait->_levelBar = bar;
    portrait->_ruvanImages = {SelectionChild<Engine::UI::Image>(object, "Portrait"),
                              SelectionChild<Engine::UI::Image>(object, "PortraitShadow")};
    portrait->_eligibleImage = SelectionChildObject(object, "Eligible");
    portrait->_nonEligibleImage = SelectionChildObject(object, "NonEligible");
    portrait->_lockOverlays = {SelectionChildObject(object, "Lock")};
    portrait->_loadingLabel = SelectionChildObject(object, "Loading");
    auto* notifications = SelectionChild<Ruvo::UI::BadgeUI>(object, "Badge");
    notifications->_textValue = SelectionChild<Engine::UI::Text>(notifications->GetGameObject(), "Value");
    // The badge starts hidden, so a fresh card shows no notification until something turns it on.
    notifications->GetGameObject().SetActive(false);
    portrait->_notificationBadge = notifications;
    portrait->_unlockConditionPanel = SelectionChildObject(object, "UnlockCondition");
    // The text is a child of the panel, so the panel must exist first, and hiding the panel hides
    // its text as well.
    portrait->_unlockConditionText = SelectionChild<Engine::UI::Text>(*portrait->_unlockConditionPanel.Get(), "Text");
    portrait->_greyedBackground = SelectionChildObject(object, "Greyed");
    portrait->_normalBackground = SelectionChildObject(object, "Normal");
    portrait->_epicBackground = SelectionChildObject(object, "Epic");
    portrait->_legendaryBackground = SelectionChildObject(object, "Legendary");
}

// Creates the root under the scene's own name and hangs the grid, backgrounds and buttons below
// it. The button listeners capture the screen, which lives on that same root.
void BuildSelectionScreen() {
    auto* root = Engine::GameObject::Create(CharacterSelectionManager::SCENE_NAME);
    auto* screen = root->AddComponent<CharacterSelectionManager>();
    screen->_canvases = {root->AddComponent<Engine::UI::Canvas>()};
    screen->_portraitContainer = SelectionChildObject(*root, "Grid");
    // Only the template's name is stored. The manager instantiates cards by it, so it must match
    // the name registered in InstallCharacterSelection.
    screen->_portraitTemplate = PORTRAIT_TEMPLATE;
    screen->_regularBackground = SelectionChildObject(*root, "RegularBackground");
    screen->_tournamentBackground = SelectionChildObject(*root, "TournamentBackground");
    SelectionChild<Engine::UI::Button>(*root, "Close")->OnClick().AddListener([screen] { screen->OnCloseClicked(); });
    SelectionChild<Engine::UI::Button>(*root, "Home")->OnClick().AddListener([screen] { screen->OnHomeClicked(); });
}

}  // namespace

void InstallCharacterSelection() {
    Engine::SceneManager::RegisterTemplate(PORTRAIT_TEMPLATE, [](Engine::GameObject& card) { BuildPortrait(card); });
    Engine::SceneManager::RegisterScene(CharacterSelectionManager::SCENE_NAME,
                                        [](Engine::Scene&) { BuildSelectionScreen(); });
    RegisterCharacterInfoTemplates();
    Engine::SceneManager::RegisterScene(CharacterInfoScreenManager::SCENE_NAME,
                                        [](Engine::Scene&) { BuildCharacterInfoScreen(); });
    // The character is stored before either branch activates the scene, so the screen finds the
    // right id when it comes up.
    CharacterScreenHooks::OpenCharacterInfo = [](const std::string& ruvanId, const std::string& nextScene) {
        CharacterInfoScreenManager::SetRuvanToDisplay(ruvanId);
        // An empty name means the caller gives no return scene, so the screen is activated
        // directly and Load, which would store that name, is skipped.
        if (nextScene.empty())
            Helpers::RuvoScenesManager::ActivateScene(CharacterInfoScreenManager::SCENE_NAME).Done();
        else
            CharacterInfoScreenManager::Load(nextScene);
    };
    LobbyMenuHooks::OpenCharacterSelection = [](const std::string& returnScene, int tournamentMinimumLevel) {
        CharacterSelectionManager::Load(returnScene, tournamentMinimumLevel);
    };
}

}  // namespace Ruvo::OutOfMatch::Screens::Characters
