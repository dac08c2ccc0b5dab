/*
 * Makes the match scene known to the engine: one template for each match type processor, and a
 * scene whose builder puts the match manager and its two helper managers on one root object.
 * Nothing is created during registration; the callbacks build the objects later.
 */
#include "match/core/MatchScene.h"

#include "engine/core/Scene.h"
#include "match/core/MatchManager.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/core/processors/RoyaleProcessors.h"
#include "match/core/processors/TeamObjectiveProcessors.h"
#include "match/core/processors/TrainingMatchTypeProcessor.h"
#include "match/core/teams/MatchTeamsManager.h"

namespace Ruvo::Match {

namespace {

template <class P>
void RegisterProcessor(const char* name) {
    // Skipping known names lets Register be called again without registering a template twice.
    if (Engine::SceneManager::HasTemplate(name)) return;
    Engine::SceneManager::RegisterTemplate(name, [](Engine::GameObject& object) { object.AddComponent<P>(); });
}

}  // namespace

void MatchScene::Register() {
    RegisterProcessor<BattleRoyaleMatchTypeProcessor>("BattleRoyaleMatchTypeProcessor");
    RegisterProcessor<CoinRushMatchTypeProcessor>("CoinRushMatchTypeProcessor");
    RegisterProcessor<DungeonRoyaleMatchTypeProcessor>("DungeonRoyaleMatchTypeProcessor");
    RegisterProcessor<TeamRoyaleMatchTypeProcessor>("TeamRoyaleMatchTypeProcessor");
    RegisterProcessor<BaseBustersMatchTypeProcessor>("BaseBustersMatchTypeProcessor");
    RegisterProcessor<QuickAndDirtyMatchTypeProcessor>("QuickAndDirtyMatchTypeProcessor");
    RegisterProcessor<CaptureMatchTypeProcessor>("CaptureMatchTypeProcessor");
    RegisterProcessor<TerritoryControlMatchTypeProcessor>("TerritoryControlMatchTypeProcessor");
    RegisterProcessor<TrainingMatchTypeProcessor>("TrainingMatchTypeProcessor");
    // Checked apart from the templates, so a scene that is already registered under this name is
    // kept.
    if (Engine::SceneManager::HasScene(SceneName)) return;
    Engine::SceneManager::RegisterScene(SceneName, [](Engine::Scene&) {
        Engine::GameObject* root = Engine::GameObject::Create("MatchManager");
        auto* players = root->AddComponent<PlayerEntitiesManager>();
        players->PlayerTemplate = "Player";
        auto* teams = root->AddComponent<MatchTeamsManager>();
        auto* manager = root->AddComponent<MatchManager>();
        // Needs all three components to exist, and comes before the optional hook so that the hook
        // receives a root whose managers are already connected.
        manager->WireManagers(players, teams);
        if (AddSceneComponents) AddSceneComponents(*root);
    });
}

}  // namespace Ruvo::Match
