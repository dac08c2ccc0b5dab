#pragma once
// A bots-only match on a square arena with pillars, ticked by the engine's fixed step: the
// replay test and the benchmark run it.
#include <functional>
#include <string>
#include <vector>

#include "tests/match/bots/BotTestWorld.h"
#include "tests/support/TestRuntime.h"

namespace Ruvo::Match::Bots::Testing {

struct BotScenario {
    static constexpr double Step = 1.0 / 30.0;

    // Difficulty settings of a full-strength row, the engine's fixed step at 30 Hz.
    static void UseFullStrengthSettings() {
        Engine::Time::SetFixedDeltaTime(static_cast<float>(Step));
        BotSettingsManager::BotDifficultySettings s;
        s.attack_frequency_ticks_base = 4;
        s.attack_frequency_ticks_addon = 8;
        s.miss_aim_angle_max_deviation = 12;
        s.navigator_check_enemies_chance_min = 0.2f;
        s.navigator_check_enemies_chance_max = 0.9f;
        s.evade_attack_max_chance = 0.6f;
        BotSettingsManager::DifficultySettings = s;
    }

    // A bot at `position`: its shots hit the nearest enemy within 1.5 m of the aim for 100.
    static FakePlayer& AddBot(ScopedBotWorld& world, int id, int team, glm::vec3 position) {
        auto& p = world.AddPlayer(id, team, position);
        p.onShot = [&world](FakePlayer& shooter, glm::vec3 aim, bool) {
            FakePlayer* hit = nullptr;
            float best = 1.5f;
            for (auto* other : world.match.players) {
                auto* o = static_cast<FakePlayer*>(other);
                if (o->team == shooter.team || !o->alive) continue;
                const float d = glm::length(o->Position() - aim);
                if (d <= best) best = d, hit = o;
            }
            if (!hit) return;
            hit->hp -= 100;
            if (auto* r = shooter.resolver.get()) r->DamageDealtToPlayer(*hit, 100);
            if (hit->hp <= 0) {
                hit->alive = false;
                hit->resolver->PlayerDied();
            }
        };
        p.activator->SetBotBrain(true);
        return p;
    }

    // Arena of 2 x half on a side with a grid of pillars; `count` bots in two teams along the
    // edges, every one a bot.
    static std::vector<FakePlayer*> Setup(ScopedBotWorld& world, int count, float half) {
        UseFullStrengthSettings();
        std::vector<ScopedBotWorld::Box> pillars;
        for (float x = -half + 8; x < half - 4; x += 10)
            for (float z = -half + 8; z < half - 4; z += 10) pillars.push_back({{x, 1.5f, z}, {1, 1.5f, 1}});
        // The outer walls keep the bots on the floor, as an arena's do.
        pillars.push_back({{half + 0.5f, 1.5f, 0}, {0.5f, 1.5f, half + 1}});
        pillars.push_back({{-half - 0.5f, 1.5f, 0}, {0.5f, 1.5f, half + 1}});
        pillars.push_back({{0, 1.5f, half + 0.5f}, {half + 1, 1.5f, 0.5f}});
        pillars.push_back({{0, 1.5f, -half - 0.5f}, {half + 1, 1.5f, 0.5f}});
        world.BuildArena({{{0, -0.5f, 0}, {half, 0.5f, half}}}, pillars);
        std::vector<FakePlayer*> bots;
        for (int i = 0; i < count; ++i) {
            const float t = -half + 3 + (2 * half - 6) * static_cast<float>(i / 2) / std::max(1, count / 2 - 1 + (count % 2));
            const bool left = i % 2 == 0;
            bots.push_back(&AddBot(world, i + 1, left ? 1 : 2, {left ? -half + 3 : half - 3, 0, t}));
        }
        return bots;
    }
};

}  // namespace Ruvo::Match::Bots::Testing
