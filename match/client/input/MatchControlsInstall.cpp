/*
 * Plugs the client's controls into the hooks of the match, the overlay and the match scene.
 * InstallMatchControls makes the touch manager at once but otherwise only fills function slots;
 * the camera and the desktop driver appear when a scene's components are added, and the sticks
 * when the overlay asks for them. Most lookups are made when a hook runs, and missing objects are
 * skipped.
 */
#include "match/client/input/MatchControlsInstall.h"

#include <functional>

#include "contracts/matchclient/IMatchCameraManager.h"
#include "contracts/matchclient/IMatchUI.h"
#include "contracts/matchclient/IRuvoJoystick.h"
#include "contracts/matchclient/MatchClientHooks.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/VirtualFingers.h"
#include "match/arena/Arena.h"
#include "match/client/camera/MatchCameraManager.h"
#include "match/client/input/DesktopStickDriver.h"
#include "match/client/input/JoystickTemplates.h"
#include "match/client/input/RuvoJoystick.h"
#include "match/client/input/UserTouchManager.h"
#include "match/client/ui/MatchUI.h"
#include "contracts/matchclient/JoystickTemplates.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchScene.h"
#include "match/core/processors/BaseMatchTypeProcessor.h"

namespace Ruvo::Match {

namespace {

// The match scene's components with the camera added after the composition's.
struct WithMatchCamera {
    // The function that filled the slot before this one; it may be empty.
    std::function<void(Engine::GameObject&)> inner;
    void operator()(Engine::GameObject& root) const {
        // Runs first, so that a MatchManager it adds to the root can be found below.
        if (inner) inner(root);
        MatchCameraManager* camera = MatchCameraManager::Create(root);
        if (auto* manager = root.GetComponent<MatchManager>()) manager->SetMatchCamera(camera);
        // Installed globally too, because FlipLocalPlayerView and the desktop driver find the
        // camera through the interface and not through the manager.
        IMatchCameraManager::Install(camera);
        // The driver has nothing to hold without virtual fingers, so it is added only where they
        // exist.
        if (Engine::IVirtualFingers::Current()) root.AddComponent<DesktopStickDriver>();
    }
};

}  // namespace

// Camera, sticks and arena are each looked up on their own, so one that is absent does not keep
// the others from turning.
void FlipLocalPlayerView() {
    if (auto* camera = dynamic_cast<MatchCameraManager*>(IMatchCameraManager::Instance())) camera->SetIsArenaFlipped(true);
    if (IMatchUI* ui = IMatchUI::Instance())
        for (IRuvoJoystick* stick : {ui->MovementJoystick(), ui->RegularAttackJoystick(), ui->SuperShotJoystick()})
            if (stick) stick->SetFlipped();
    MatchManager* manager = MatchManager::Current();
    BaseMatchTypeProcessor* processor = manager ? manager->Processor() : nullptr;
    Engine::GameObject* arenaObject = processor ? processor->ArenaObject() : nullptr;
    if (auto* arena = arenaObject ? arenaObject->GetComponent<::Arena>() : nullptr) arena->FlipArenaSurroundings();
    Engine::Log::Info("Match: the view is turned for the second team");
}

void InstallMatchControls() {
    JoystickTemplateBuilder::Register();
    // The check keeps a second call from making a second touch manager.
    if (!UserTouchManager::Instance()) Engine::GameObject::Create("UserTouchManager")->AddComponent<UserTouchManager>();
    MatchClientHooks::ResetTouches = [] { UserTouchManager::DoManualReset(); };
    MatchClientHooks::FlipLocalPlayerView = [] { FlipLocalPlayerView(); };
    // The overlay's sticks are the content's stick templates, and its raycaster decides which
    // touches land on its buttons.
    MatchUI::MakeJoystick = [](Engine::GameObject& holder, MatchUI::JoystickKind kind) -> IRuvoJoystick* {
        // Every kind other than movement and regular attack gets the super shot stick.
        const char* name = kind == MatchUI::JoystickKind::Movement        ? JoystickTemplates::Movement
                           : kind == MatchUI::JoystickKind::RegularAttack ? JoystickTemplates::RegularAttack
                                                                          : JoystickTemplates::SuperShot;
        // Builds straight into the overlay's holder, with the same builder and content as the
        // registered templates.
        return JoystickTemplateBuilder::Build(holder, JoystickSettings::FromContent(name));
    };
    MatchUI::AssignGraphicRaycaster = [](Engine::UI::GraphicRaycaster& raycaster) {
        if (auto* touches = UserTouchManager::Instance()) touches->AssignGraphicRaycaster(&raycaster);
    };
    MatchUI::RemoveGraphicRaycaster = [](Engine::UI::GraphicRaycaster&) {
        if (auto* touches = UserTouchManager::Instance()) touches->RemoveGraphicRaycaster();
    };
    // The slot is wrapped only if it does not already hold this wrapper. Otherwise a second call
    // would nest one in the other, and each scene would get two cameras.
    if (!MatchScene::AddSceneComponents.target<WithMatchCamera>())
        MatchScene::AddSceneComponents = WithMatchCamera{MatchScene::AddSceneComponents};
}

}  // namespace Ruvo::Match
