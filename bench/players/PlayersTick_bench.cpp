// The authority's cost of one 30 Hz tick of a match of 10 players (2 humans whose commands the
// server executes, 8 bots moved by their own commands): movement against walls, the grass
// detection searches, damage with damage over time, recovery and the invincibility pass.
// Reports the mean and the 99th percentile of the tick in milliseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "bench/support/TickStats.h"
#include "engine/content/Resources.h"
#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "match/core/MatchService.h"
#include "match/core/RuvoLayerMaskSettings.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchTypeData.h"
#include "match/core/data/MatchTypeDataLoader.h"
#include "match/net/schema/NetworkTemplates.h"
#include "match/net/schema/PlayerMovementCommand.h"
#include "match/net/schema/ProtocolTokens.h"
#include "match/players/PlayerController.h"
#include "match/players/PlayerEntity.h"
#include "match/players/PlayersInvincibilityManager.h"
#include "match/players/WeaponData.h"
#include "tests/match/players/PlayersMatchDouble.h"

namespace {

using namespace Ruvo::Match;
using Ruvo::Match::Testing::LocalEntityHost;
using Ruvo::Match::Testing::TestMatch;

void BM_AuthorityTickTenPlayers(benchmark::State& state) {
    // The runtime keeps the pointer to this clock, so the clock is declared first and destroyed
    // after it.
    Engine::ManualClock clock;
    Engine::Runtime runtime(&clock);
    // Equal to the clock.Advance calls below, so that a frame covers the time of one fixed step.
    Engine::Time::SetFixedDeltaTime(1.0f / 30.0f);
    Engine::Resources::SetRoot(std::string(RUVO_SOURCE_DIR) + "/content");
    // MatchService is static and outlives this function, so it is reset here and again at the end
    // to keep one run's state from reaching the next.
    MatchService::ResetForTesting();
    MatchService::SetEnvironment(MatchEnvironment::AuthorityOnly);
    Core::RuvoLayerMaskSettings masks;
    masks._playerLayerMask = 1u << 8;
    // Bit 9 must agree with the walls' SetLayer(9) below; with another layer the walls would fall
    // outside both the walking and the vision mask.
    masks._arenaWalkObstaclesMask = masks._blockVisionMask = 1u << 9;
    masks._grassMask = 1u << 10;
    MatchService::Initialize(&masks);
    auto* gameData = Engine::GameObject::Create("GameData")->AddComponent<Ruvo::Data::GameData>();
    Ruvo::Data::BackendRuvanData row;
    row.ruvan_id = "bench";
    row.max_health = 3000;
    row.move_speed = 6.0f;
    row.collider_radius = 0.5f;
    row.recovery_hp_per_tick = 100;
    row.recovery_tick_duration = 1.0f;
    row.recovery_delay = 2.0f;
    row.super_charge_addon_per_sec = 0.5f;
    gameData->AddRuvanData(row, false);
    gameData->GetRuvanByIndex(0)->SetWeapon(std::make_shared<WeaponData>());
    Engine::GameObject* loaderObject = Engine::GameObject::Create("Loader");
    // Made inactive before the loader is added, so the component is never on an active object.
    loaderObject->SetActive(false);
    auto* loader = loaderObject->AddComponent<Ruvo::Data::AuthorityMatchTypeDataLoader>();
    auto* matchType = Engine::GameObject::Create("MatchType")->AddComponent<Ruvo::Data::MatchTypeData>();
    matchType->SetAuthorityData(loader);
    auto* match = Engine::GameObject::Create("Match")->AddComponent<TestMatch>();
    match->matchType = matchType;
    match->GetGameObject().AddComponent<PlayersInvincibilityManager>();
    MatchService::RegisterManager(*match);
    // An arena of walls.
    for (int i = 0; i < 40; ++i) {
        auto* wall = Engine::GameObject::Create("Wall");
        wall->GetTransform().SetPosition(glm::vec3((i % 8) * 6.0f - 21.0f, 1.0f, (i / 8) * 6.0f - 12.0f));
        auto* box = wall->AddComponent<Engine::Physics::BoxCollider>();
        box->SetSize(glm::vec3(2.0f, 2.0f, 0.5f));
        box->SetLayer(9);
        box->SetStatic(true);
    }
    // Each entity is built with a reference to the host, so the host is declared before them and
    // outlives them.
    LocalEntityHost host;
    const auto* schema = Net::NetworkSchema::Shared()->StateOfTemplate(Net::NetworkTemplates::Player);
    // This list owns the entities, while players holds plain pointers to what was built on them.
    // Holding them by unique_ptr keeps their addresses fixed as the list grows.
    std::vector<std::unique_ptr<Engine::Net::NetEntity>> entities;
    std::vector<Player*> players;
    for (int i = 0; i < 10; ++i) {
        auto entity = std::make_unique<Engine::Net::NetEntity>(i + 1, Net::NetworkTemplates::Player, *schema, host, true,
                                                               nullptr);
        entity->SetAttachToken(std::make_shared<PlayerConnectionToken>(0, "p", ""));
        Player& p = PlayerEntity::Build(*entity, nullptr);
        p.InitPlayerEconomy({});
        p.PlaceAt(glm::vec3(i * 3.0f - 15.0f, 0.1f, (i % 3) * 4.0f - 4.0f));
        // The token, the player's parts and its position are set before this, so the Attached
        // callbacks below find them in place.
        entity->SetAttached(true);
        entity->ForEachBehaviour("bench", [&](Engine::Net::IEntityBehaviour& b) { b.Attached(*entity); });
        // Five teams of two: players 0 and 5 share team 0, players 4 and 9 share team 4.
        p.SetTeamId(i % 5);
        players.push_back(&p);
        entities.push_back(std::move(entity));
    }
    // A sixth of a second of game time runs unsampled, so that first-frame work stays out of the
    // statistics.
    for (int i = 0; i < 5; ++i) {
        clock.Advance(1.0 / 30.0);
        runtime.Frame();
    }

    std::vector<double> ticks;
    int tick = 0;
    for (auto _ : state) {
        // Every player's command of this tick (humans' from the network, bots' from their
        // navigation), a few hits, one of them with damage over time.
        for (size_t i = 0; i < players.size(); ++i) {
            Engine::Net::CommandPtr command = Net::PlayerMovementCommand::Create(*entities[i]);
            // Headings differ by one radian from player to player and turn 0.05 radians a tick, a
            // full circle in about 126 ticks, so movement keeps changing direction among the
            // walls.
            const float angle = static_cast<float>(tick) * 0.05f + static_cast<float>(i);
            Net::PlayerMovementCommand::Input(*command).SetMove(glm::vec3(std::cos(angle), 0.0f, std::sin(angle)));
            players[i]->GetPlayerController()->ExecuteCommand(*entities[i], *command, false);
        }
        // Dealer and target are neighbours in the list, 9 wrapping to 0, and so are never on the
        // same team. Steps of 3 modulo 10 reach each player once in 30 ticks. The hit with a
        // duration falls on ticks 0, 30, 60 and so on, which makes it always player 0 hitting
        // player 1.
        if (tick % 3 == 0) {
            DamageData hit;
            hit.Damage = 40;
            hit.DamageDealer = players[static_cast<size_t>(tick) % 10];
            hit.Duration = tick % 30 == 0 ? 4 : 0;
            players[static_cast<size_t>(tick + 1) % 10]->TakeDamage(hit);
        }
        // One player is set per tick. As 7 and 10 share no factor, the pattern repeats after 70
        // ticks, in which each player is set seven times, three of them to inside.
        players[static_cast<size_t>(tick) % 10]->State().SetIsInsideGrass(tick % 7 < 3);
        // The sample starts after the commands and hits were handed in, so tick_mean_ms and
        // tick_p99_ms leave them out, while the benchmark's own time per iteration includes them.
        const auto start = std::chrono::steady_clock::now();
        for (auto& e : entities)
            e->ForEachBehaviour("bench owner", [&](Engine::Net::IEntityBehaviour& b) { b.SimulateOwner(*e); });
        clock.Advance(1.0 / 30.0);
        runtime.Frame();
        const auto end = std::chrono::steady_clock::now();
        ticks.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        ++tick;
        for (Player* p : players)
            if (!p->IsAlive()) {
                // Revived outside the sample, so that the later ticks still carry ten living
                // players.
                p->InitPlayerStats(true);
            }
    }
    const Ruvo::Bench::TickStats stats = Ruvo::Bench::Summarize(ticks);
    state.counters["tick_mean_ms"] = stats.Mean;
    state.counters["tick_p99_ms"] = stats.P99;
    for (auto& e : entities) {
        e->SetAttached(false);
        e->ForEachBehaviour("bench detach", [&](Engine::Net::IEntityBehaviour& b) { b.Detached(*e); });
    }
    // A last frame runs after the detach callbacks, while the entities and the match still exist.
    // The service is reset after that, before the masks it was given go out of scope.
    clock.Advance(1.0 / 30.0);
    runtime.Frame();
    MatchService::UnregisterMatchManager(*match);
    MatchService::ResetForTesting();
}
// A fixed 3,000 ticks is 100 seconds of game time, so runs cover the same schedule of hits and
// grass. The 99th percentile is then sample 2970 of the sorted list, counted from 0.
BENCHMARK(BM_AuthorityTickTenPlayers)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
