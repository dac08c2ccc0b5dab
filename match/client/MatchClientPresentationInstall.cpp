#include "match/client/MatchClientPresentationInstall.h"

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

void InstallMatchClientUI() {
    static bool installed = false;
    RegisterMatchUITemplates();
    RegisterHudTemplates();
    if (installed) return;
    installed = true;

    auto sceneComponents = MatchScene::AddSceneComponents;
    MatchScene::AddSceneComponents = [sceneComponents](Engine::GameObject& root) {
        if (sceneComponents) sceneComponents(root);
        if (!MatchService::EnvironmentHasClient()) return;
        if (auto* manager = root.GetComponent<MatchManager>()) manager->MatchUITemplate = MatchUITemplateName;
    };

    auto playerSetup = PlayerEntity::CurrentSetupHook();
    PlayerEntity::SetSetupHook([playerSetup](Player& player) {
        if (playerSetup) playerSetup(player);
        if (MatchService::EnvironmentHasClient()) AttachPlayerHud(player);
    });

    auto turretBuilt = TerritoryControlManager::ClientControllerBuilt;
    TerritoryControlManager::ClientControllerBuilt = [turretBuilt](TerritoryController& turret) {
        if (turretBuilt) turretBuilt(turret);
        AttachTurretHud(turret);
    };

    MatchClientHooks::LocalPlayKillSeen = [](const std::string& killerName, const std::string& deadName,
                                             const std::string& killerRuvanId, const std::string& deadRuvanId,
                                             int killerPlayerId, int deadPlayerId) {
        MatchManager* manager = MatchManager::Current();
        auto* ui = manager ? dynamic_cast<MatchUI*>(manager->MatchUI) : nullptr;
        InMatchAnnouncementsManager* feed = ui ? ui->AnnouncementsManager() : nullptr;
        if (!feed) return;
        feed->LocalPlayerPlayerKilled({killerName, deadName, killerRuvanId, deadRuvanId, killerPlayerId, deadPlayerId});
    };
}

}  // namespace Ruvo::Match
