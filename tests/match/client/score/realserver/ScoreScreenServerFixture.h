/*
 * Plays one battle_royale match from the lobby to the score screen and hands the tests two ranks
 * to compare: the one the flow applied to the account and the one the screen was given. SetUp
 * points the process-wide hooks at this fixture, so the results flow reads `results` and its
 * account update lands in `applied`. PlayToTheScoreScreen then waits in stages through
 * RealTimeUntil, which keeps the socket and the frames going, and reads both ranks while it polls.
 * The replaced hooks capture `this`, so TearDown has to put the saved ones back before the fixture
 * is gone.
 */
#pragma once
// The client in this process against the dev backend, whose lobby starts a real ruvo dedicated
// server on "matchmake": the match scene, the score screens and the results listener as the
// client installs them; the flow's account update recorded. Frames follow the wall clock once
// connected, as a phone's do. PlayToTheScoreScreen plays now to the end of a 10 s match.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "backend/utils/ListenerUtils.h"
#include "contracts/account/AccountHooks.h"
#include "contracts/matchclient/ScoreScreenHooks.h"
#include "contracts/shell/ClientStartupHooks.h"
#include "engine/camera/Camera.h"
#include "engine/content/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "match/client/score/MatchScoreScreenManager.h"
#include "match/client/score/ScoreScreenScene.h"
#include "match/composition/MatchComposition.h"
#include "match/core/ClientSettingsManager.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchResultListener.h"
#include "match/core/MatchScene.h"
#include "match/core/MatchService.h"
#include "match/core/RuvoLayerMaskSettings.h"
#include "match/core/ShellHooks.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchContext.h"
#include "match/core/data/MatchTypeContent.h"
#include "match/core/data/MatchingUtils.h"
#include "match/net/connection/MatchNetworkService.h"
#include "shell/reset/AppResetManager.h"
#include "shell/scenes/LobbyUIBlocker.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "shell/scenes/RuvoSingleSceneManager.h"
#include "tests/backend/lobby/LobbyFixture.h"
#include "tests/support/TempDir.h"

namespace Ruvo::Testing {

using Ruvo::Infrastructure::Services::MatchContext;
using Ruvo::Infrastructure::Utils::MatchingUtils;
using Ruvo::Match::ClientMatchResultsGenericMessage;
using Ruvo::Match::MatchManager;
using Ruvo::Match::MatchResultListener;
using Ruvo::Match::MatchService;
using Ruvo::Match::Networking::MatchNetworkService;
using Ruvo::Match::Score::MatchScoreScreenManager;

class ScoreScreenServerFixture : public Harlo::Quindle::Testing::LobbyFixture {
protected:
    ScoreScreenServerFixture() {
        // The arguments are filled in here, ahead of SetUp, where the base class gets its turn.
        // matchDir is a member, so it is already built when this body runs and its path can be
        // passed on.
        moreBackendArgs = {"--game-tables", "--matchmake-servers", "--ruvo", RUVO_BINARY, "--match-dir", matchDir.Str()};
    }
    void SetUp() override {
        LobbyFixture::SetUp();
        ConnectAndAuthenticate();
        Engine::Resources::SetRoot(std::string(RUVO_SOURCE_DIR) + "/content");
        Engine::GameObject::Create("GameData")->AddComponent<Ruvo::Data::GameData>();
        Ruvo::Data::MatchTypeContent::BuildLoaders(false);
        Ruvo::Match::MatchComposition::Install();
        Ruvo::Match::InstallShellHooks();
        Ruvo::Match::MatchScene::Register();
        MatchService::ResetForTesting();
        MatchService::Initialize(&masks);
        Engine::GameObject::Create("RuvoScenesManager")->AddComponent<Ruvo::Helpers::RuvoScenesManager>();
        // Each hook is saved just before it is replaced. A hook added here needs the same pair: a
        // saved copy and a line in TearDown.
        savedRuvan = AccountHooks::CurrentRuvanId;
        AccountHooks::CurrentRuvanId = [] { return std::string("blaze"); };
        savedListener = ScoreScreenHooks::MatchResultListener;
        // The flow gets the very object that is registered as a lobby listener below, so a pushed
        // result is visible to the flow and to the test through `results`.
        ScoreScreenHooks::MatchResultListener = [this] { return &results; };
        savedUpdate = ScoreScreenHooks::UpdateWithMatchResults;
        // Stands in for the account update. Besides keeping the response, it notes whether a
        // loaded screen already had its data at this moment; the tests expect false, since the
        // account comes first. With no screen loaded the flag keeps its earlier value.
        ScoreScreenHooks::UpdateWithMatchResults = [this](const ClientMatchResultsResponse& r) {
            applied = r;
            if (MatchScoreScreenManager* screen = Screen()) shownBeforeActivation = screen->Data().has_value();
        };
        MatchContext::SetLobbySelectedMatchType("battle_royale");
        // The match length offered by the backend is the same constant that PlayToTheScoreScreen
        // adds to its last time limit, so a longer match also gets a longer wait.
        backend->Post("/__test/lobby/matchmake_options",
                      {{"max_players", 3},
                       {"models", {{"match_settings_v1", {{{"match_type", "battle_royale"}, {"max_match_time", MatchSeconds}}}}}}});
        Harlo::Quindle::Utils::ListenerUtils::Register(&results);
        Harlo::Quindle::Lobby::QuindleLobbyClient::RegisterMessage<ClientMatchResultsGenericMessage>();
        // The Root scene is built by hand with just a camera under the root and a separate blocker
        // object with its own canvas.
        Engine::SceneManager::RegisterScene("Root", [](Engine::Scene&) {
            auto* root = Engine::GameObject::Create("Root");
            root->AddComponent<Ruvo::Helpers::RootSceneManager>();
            Engine::GameObject::Create("RootCamera", root)->AddComponent<Engine::Camera>();
            auto* blocker = Engine::GameObject::Create("Blocker");
            blocker->AddComponent<Engine::UI::Canvas>();
            blocker->AddComponent<Ruvo::UI::LobbyUIBlocker>();
        });
        Ruvo::Match::Score::InstallScoreScreens();
        savedContentLoaded = ClientStartupHooks::IsRuvanAndWeaponContentLoaded;
        ClientStartupHooks::IsRuvanAndWeaponContentLoaded = [] { return false; };
        auto settings = Ruvo::Match::ClientSettingsManager::PrecacheClientSettings();
        // A failed ASSERT leaves SetUp at once and the test body is skipped, but TearDown still
        // runs. All four hooks have been saved by this point, so they are restored properly even
        // then.
        ASSERT_TRUE(Until([&] { return !settings.IsPending(); }));
        ASSERT_TRUE(settings.IsResolved()) << Engine::ErrorMessage(settings.GetError());
        rt.Step();
    }
    void TearDown() override {
        Harlo::Quindle::Lobby::QuindleLobbyClient::UnregisterMessage<ClientMatchResultsGenericMessage>();
        Harlo::Quindle::Utils::ListenerUtils::Unregister(&results);
        AccountHooks::CurrentRuvanId = savedRuvan;
        ScoreScreenHooks::MatchResultListener = savedListener;
        ScoreScreenHooks::UpdateWithMatchResults = savedUpdate;
        ClientStartupHooks::IsRuvanAndWeaponContentLoaded = savedContentLoaded;
        Ruvo::Match::ClientSettingsManager::ResetForTesting();
        if (auto* service = MatchNetworkService::Instance()) Engine::Destroy(&service->GetGameObject());
        rt.Step();
        MatchContext::ResetForTesting();
        MatchService::ResetForTesting();
        Ruvo::Helpers::AppResetManager::ResetProcessState();
        Engine::Resources::SetRoot("");
    }

    // Frames paced by the wall clock until `done`, at most `limitSeconds`.
    bool RealTimeUntil(const std::function<bool()>& done, double limitSeconds) {
        using Clock = std::chrono::steady_clock;
        // The limit counts wall time, while the frames receive the clamped step below. On a slow
        // machine game time can therefore fall behind the clock, which is why callers leave
        // generous limits.
        const auto end = Clock::now() + std::chrono::duration<double>(limitSeconds);
        auto last = Clock::now();
        // The condition is checked before the deadline, so one that already holds succeeds without
        // running a frame.
        while (!done()) {
            const auto now = Clock::now();
            if (now > end) return false;
            // A frame advances by the time since the last one, held between 1 ms and 100 ms. A
            // stall of 0.4 s moves the game by only 0.1 s, and the first pass, with almost nothing
            // elapsed, still moves it by 0.001 s.
            const double dt = std::clamp(std::chrono::duration<double>(now - last).count(), 0.001, 0.1);
            last = now;
            WatchSocket();
            Pump(dt);
        }
        return true;
    }
    // The client's log lines about the match's end and the results, for a failure's message.
    std::string ClientLog() {
        // Lines are picked by keyword or by a level of Warning and above until one says "Timed
        // out"; from that line on, everything is kept. "esult" is cut short so that it matches
        // both "Result" and "result".
        std::string text;
        bool after = false;
        for (const auto& line : log.Sink().Lines())
            if ((after = after || line.text.find("Timed out") != std::string::npos) ||line.text.find("esult") != std::string::npos || line.text.find("Removing") != std::string::npos ||
                line.text.find("Leaving") != std::string::npos || line.text.find("Score") != std::string::npos ||
                line.text.find("Http") != std::string::npos || line.level >= Engine::LogLevel::Warning)
                text += line.text + "\n";
        return text;
    }
    static MatchScoreScreenManager* Screen() {
        // The cast gives null both when no such screen is loaded and when the loaded one is of
        // another type, so callers need a single null check.
        return dynamic_cast<MatchScoreScreenManager*>(Ruvo::Helpers::RuvoScenesManager::LoadedScreen("MatchScoreScreen"));
    }
    // What the score screen held once its flow had the results: the results' place, and the
    // place the screen was activated with (none when it had not been).
    struct Seen {
        int resultsRank = 0;
        std::optional<int> shownRank;
    };
    // Plays now to the end of the match; the score screen's flow then runs.
    std::optional<Seen> PlayToTheScoreScreen() {
        // The checks in this function are EXPECTs because gtest's ASSERT macros need a void
        // function. A failed stage is reported and the next one still runs to its own limit, so
        // the first failure printed is the one to read.
        auto result = MatchingUtils::PlayNowFromLobby();
        EXPECT_TRUE(Until([&] { return !result.IsPending(); }));
        EXPECT_TRUE(RealTimeUntil([] {
            auto* service = MatchNetworkService::Instance();
            return service && service->LastMatchStarted().has_value();
        }, 40.0)) << backend->Output();
        // Copied once the match has started, so that a test can compare it with the key in the
        // request body.
        matchKey = results.LastMatchKey;
        EXPECT_FALSE(matchKey.empty());
        EXPECT_TRUE(RealTimeUntil([] { return MatchManager::Current() && MatchManager::Current()->ClientGameStartData; }, 60.0));
        // The flow gives the account its results before it activates the screen.
        std::optional<Seen> seen;
        const bool got = RealTimeUntil([&] {
            if (!applied) return false;
            // Rebuilt on every poll, so the last poll decides. With rank 2 applied and the screen
            // still empty it is {2, none} and the wait goes on; once the screen has its data it
            // becomes {2, 2} and the wait ends.
            seen = Seen{applied->rank, std::nullopt};
            if (MatchScoreScreenManager* screen = Screen(); screen && screen->Data()) seen->shownRank = screen->Data()->PlayerRank;
            // A missing screen ends the wait too, leaving shownRank empty for the test to catch.
            // If the results never come, `seen` itself stays empty and the caller's
            // ASSERT_TRUE(seen) fails.
            return !Screen() || Screen()->Data().has_value();
        }, MatchSeconds + 40.0);
        EXPECT_TRUE(got) << ClientLog();
        return seen;
    }

    // In seconds. The last wait in PlayToTheScoreScreen is this plus 40, so 50 s of wall time.
    static constexpr int MatchSeconds = 10;
    Engine::Testing::TempDir matchDir{"ruvo-scorescreen-matches"};
    MatchResultListener results;
    std::string matchKey;
    Ruvo::Match::Core::RuvoLayerMaskSettings masks;
    decltype(AccountHooks::CurrentRuvanId) savedRuvan;
    decltype(ScoreScreenHooks::MatchResultListener) savedListener;
    decltype(ScoreScreenHooks::UpdateWithMatchResults) savedUpdate;
    std::optional<ClientMatchResultsResponse> applied;  // what the flow gave the account
    bool shownBeforeActivation = false;
    decltype(ClientStartupHooks::IsRuvanAndWeaponContentLoaded) savedContentLoaded;
};

}  // namespace Ruvo::Testing
