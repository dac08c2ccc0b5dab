#include "tests/match/composition/ComposedServerFixture.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cmath>

#include "backend/Quindle.h"
#include "backend/serverlink/QuindleServerLink.h"
#include "contracts/match/IMatchManagerForBots.h"
#include "contracts/players/IBotPlayer.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Time.h"
#include "match/core/EndMatchFlows.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchService.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/players/Player.h"
#include "startup/ServerComposition.h"
#include "startup/StartupServerFlow.h"

using Harlo::Quindle::Quindle;
using Ruvo::Match::MatchManager;

namespace Ruvo::Testing {

namespace {

// Still: moved less than this between two samples.
constexpr float StillDistance = 0.05f;
// Within this flat distance of a territory controller a bot stands on it.
constexpr float HoldRadius = 1.5f;

// A bot standing on a territory controller holds it (what the controllers' capture asks), it is
// not stuck.
bool HoldsControlPoint(const glm::vec3& position) {
    auto* match = Ruvo::Match::MatchForBotsHooks::Current();
    if (!match) return false;
    for (auto* controller : match->TerritoryControllers()) {
        const glm::vec3 d = controller->WeightPosition() - position;
        if (d.x * d.x + d.z * d.z <= HoldRadius * HoldRadius) return true;
    }
    return false;
}

}  // namespace

std::string BotsOnlyConfig(const std::string& matchType, int seed, int maxPlayers) {
    nlohmann::json config = {{"seed", seed},         {"match_type", matchType}, {"player_count", 0},
                             {"max_players", maxPlayers}, {"players", nlohmann::json::array()}};
    return config.dump();
}

void ComposedServerFixture::SetUp() {
    // The manual clock runs far ahead of the backend's real-time pings: a long ping timeout
    // keeps the server link alive over a whole stepped match.
    ASSERT_NO_FATAL_FAILURE(StartServerProcess({"--ping-timeout", "3600000"}));
    // The program's composition registers the server scenes itself.
    Ruvo::Startup::ServerComposition::Install();
    AddScenesManager();
    Ruvo::Match::BaseEndMatchFlow::QuitApplication = [this](int exitCode) {
        _quitAt = Engine::Time::GameTime();
        _quitExitCode = exitCode;
        ++_quits;
    };
    rt.Step();
}

void ComposedServerFixture::TearDown() {
    if (HasFailure() || std::getenv("RUVO_COMPOSE_LOG"))
        for (const auto& line : log.Sink().Lines())
            if (line.level >= Engine::LogLevel::Info || std::getenv("RUVO_COMPOSE_LOG"))
                std::fprintf(stderr, "%s\n", line.text.c_str());
    Ruvo::Match::BaseEndMatchFlow::QuitApplication = {};
    ResetServerProcess();
}

void ComposedServerFixture::StartServer(const std::string& linkId) {
    _linkId = linkId;
    CommandLineArguments args;
    args.isServer = true;
    args.port = 0;
    args.serverlinkUrl = backend->LinkUrl();
    args.serverlinkId = linkId;
    auto flow = std::make_shared<StartupServerFlow>(args, MatchServiceHooks::LayerMaskSettingsAsset(),
                                                    StartupServerSettings{});
    flow->ExitProcess = [this](int code) { _exitCodes.push_back(code); };
    _flow = flow;
    auto chain = flow->Execute();
    ASSERT_TRUE(PumpUntil([&] {
        if (!waitOn)
            if (auto* link = Quindle::ServerLink(); link && link->Connection()) waitOn = link->Connection()->Io();
        return !chain.IsPending();
    }));
    ASSERT_TRUE(chain.IsResolved()) << Engine::ErrorMessage(chain.GetError());
}

bool ComposedServerFixture::StepUntil(const std::function<bool()>& done, double realSecondsLimit, double dt) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSecondsLimit);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        rt.Step(dt);
        if (waitOn) waitOn->PollFor(0.0);
    }
    return true;
}

MatchRun ComposedServerFixture::RunMatch(const std::string& config, double gameSecondsLimit, double dt) {
    MatchRun run;
    backend->Post("/__test/link/initialize_game", {{"config", config}});
    if (!PumpUntil([] { return MatchManager::Current() && MatchManager::Current()->DidAuthorityFlowStart; }))
        return run;
    MatchManager* manager = MatchManager::Current();
    const double began = Engine::Time::GameTime();
    std::map<int, std::pair<BotSample, double>> stillSince;  // player id -> (last position, since)
    std::map<int, bool> wasAlive;                            // player id -> alive at the last sample
    auto sample = [&] {
        std::vector<BotSample> frame;
        auto* entities = manager->PlayerEntitiesManager();
        if (!entities) return;
        const double now = Engine::Time::GameTime();
        const bool fighting = manager->MatchFightingEnabled && !manager->MatchEnded();
        for (auto* player : entities->Players()) {
            auto* bot = dynamic_cast<Ruvo::Match::IBotPlayer*>(player);
            if (!bot) continue;
            const glm::vec3 p = bot->Position();
            BotSample s{bot->Id(), p.x, p.z};
            frame.push_back(s);
            if (fighting) {
                const bool alive = bot->IsAlive();
                if (auto it = wasAlive.find(s.PlayerId); it != wasAlive.end() && it->second && !alive) ++run.Deaths;
                wasAlive[s.PlayerId] = alive;
                if (alive && bot->HP() < bot->HPMax()) run.AnyHurt = true;
            }
            auto& [last, since] = stillSince.try_emplace(s.PlayerId, std::make_pair(s, now)).first->second;
            const float moved = std::hypot(s.X - last.X, s.Z - last.Z);
            if (!fighting || !bot->IsAlive() || bot->IsTeleporting() || moved >= StillDistance || HoldsControlPoint(p)) {
                last = s;
                since = now;
            } else if (now - since > run.LongestStillSeconds) {
                run.LongestStillSeconds = now - since;
                run.LongestStillPlayerId = s.PlayerId;
            }
        }
        run.Samples.push_back(std::move(frame));
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(55.0);
    while (_quits == 0 && Engine::Time::GameTime() - began < gameSecondsLimit &&
           std::chrono::steady_clock::now() < end) {
        rt.Step(dt);
        // Before the fight the flow awaits backend replies with deadlines on this clock: each
        // frame gives the backend a moment (real time, ending as soon as I/O is ready), so that
        // a reply is not beaten by frames stepped faster than a loaded machine answers (a run
        // would then play without golden crates, and one seed two ways).
        if (waitOn) waitOn->PollFor(manager->MatchFightingEnabled ? 0.0 : 0.01);
        if (MatchManager::Current() != manager) break;
        if (!run.Ended && manager->MatchEnded()) {
            // The deaths of the frame that ended the match (a team wiped out at once).
            if (auto* entities = manager->PlayerEntitiesManager())
                for (auto* player : entities->Players())
                    if (auto it = wasAlive.find(player->Id()); it != wasAlive.end() && it->second && !player->IsAlive())
                        ++run.Deaths;
            run.Ended = true;
            run.EndedAt = Engine::Time::GameTime();
            if (manager->AuthorityMatchPlayerManager)
                for (const auto& slot : manager->AuthorityMatchPlayerManager->GetAll())
                    if (slot.PlayerInstance) run.RankByPlayerId[slot.PlayerInstance->Id()] = slot.Rank;
        }
        // Sampled from the fight's start: before it the timeline follows the backend's replies,
        // which arrive on real I/O.
        if (!run.Ended && manager->MatchFightingEnabled) {
            if (run.FightStartedAt < 0) {
                run.FightStartedAt = Engine::Time::GameTime();
                if (OnFightStarted) OnFightStarted();
            }
            sample();
            if (EachFightFrame) EachFightFrame();
        }
    }
    run.Quit = _quits > 0;
    run.QuitAt = _quitAt;
    // The results may still be on their way to the backend.
    PumpUntil([&] { return !LinkServer()["results"].empty(); }, 5.0);
    run.Results = LinkServer()["results"];
    return run;
}

nlohmann::json ComposedServerFixture::LinkServer() const {
    for (const auto& s : backend->Get("/__test/link/servers"))
        if (s["linkId"] == _linkId) return s;
    return {};
}

int ComposedServerFixture::Calls(const std::string& ep) const {
    int n = 0;
    // Held here: a range over a member of the temporary would outlive it.
    const nlohmann::json server = LinkServer();
    for (const auto& c : server["calls"])
        if (c["ep"] == ep) ++n;
    return n;
}

}  // namespace Ruvo::Testing
