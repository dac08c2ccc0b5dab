/*
 * Registers the UI and HUD templates, then wraps three creation hooks so that each still runs its
 * earlier content and afterwards adds a display. The scene and player wrappers ask for a client
 * environment when they are called, not when they are installed. The wrappers are named structs
 * because std::function::target finds a callable by its exact type, which is how a repeated
 * install sees its own work. The kill hook has no predecessor to keep and is simply assigned
 * again.
 */
#include "match/client/MatchClientPresentationInstall.h"

#include "engine/core/Log.h"

#include "contracts/matchclient/MatchClientHooks.h"
#include "match/arena/territory/TerritoryController.h"
#include "match/client/hud/HudTemplates.h"
#include "match/client/ui/InMatchAnnouncementsManager.h"
#include "match/client/ui/MatchUI.h"
#include "match/client/ui/MatchUITemplates.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchScene.h"
#include "match/core/MatchService.h"
#include "match/players/Player.h"
#include "match/players/PlayerEntity.h"

namespace Ruvo::Match {

namespace {

// Each wraps what its hook held before; a hook that already holds one is left as it is, so the
// install may run again after another owner replaced a hook.
struct NameOverlayTemplate {
    std::function<void(Engine::GameObject&)> inner;
    void operator()(Engine::GameObject& root) const {
        // An unset hook leaves inner empty, and calling an empty std::function throws.
        if (inner) inner(root);
        if (!MatchService::EnvironmentHasClient()) return;
        // Runs after inner, so a manager that inner adds to the root is found as well.
        if (auto* manager = root.GetComponent<MatchManager>()) manager->MatchUITemplate = MatchUITemplateName;
    }
};

struct AttachPlayerDisplay {
    PlayerEntity::SetupHook inner;
    void operator()(Player& player) const {
        if (inner) inner(player);
        if (MatchService::EnvironmentHasClient()) AttachPlayerHud(player);
    }
};

struct AttachTurretDisplay {
    std::function<void(TerritoryController&)> inner;
    void operator()(TerritoryController& turret) const {
        if (inner) inner(turret);
        AttachTurretHud(turret);
    }
};

// The feed is looked up again for each kill, so no pointer to a past match's UI is kept. Without a
// manager, a MatchUI or a feed the kill is dropped silently.
void ShowLocalPlayKill(const std::string& killerName, const std::string& deadName, const std::string& killerRuvanId,
                       const std::string& deadRuvanId, int killerPlayerId, int deadPlayerId) {
    MatchManager* manager = MatchManager::Current();
    auto* ui = manager ? dynamic_cast<MatchUI*>(manager->MatchUI) : nullptr;
    InMatchAnnouncementsManager* feed = ui ? ui->AnnouncementsManager() : nullptr;
    if (!feed) return;
    feed->LocalPlayerPlayerKilled({killerName, deadName, killerRuvanId, deadRuvanId, killerPlayerId, deadPlayerId});
}

}  // namespace

void InstallMatchClientUI() {
    RegisterMatchUITemplates();
    RegisterHudTemplates();
    if (!MatchScene::AddSceneComponents.target<NameOverlayTemplate>()) {
        // The current hook is copied into inner before the assignment replaces it.
        MatchScene::AddSceneComponents = NameOverlayTemplate{MatchScene::AddSceneComponents};
        Engine::Log::Info("Match: the client's presentation is installed");
    }
    if (!PlayerEntity::CurrentSetupHook().target<AttachPlayerDisplay>())
        PlayerEntity::SetSetupHook(AttachPlayerDisplay{PlayerEntity::CurrentSetupHook()});
    if (!TerritoryControlManager::ClientControllerBuilt.target<AttachTurretDisplay>())
        TerritoryControlManager::ClientControllerBuilt = AttachTurretDisplay{TerritoryControlManager::ClientControllerBuilt};
    MatchClientHooks::LocalPlayKillSeen = ShowLocalPlayKill;
}

}  // namespace Ruvo::Match
