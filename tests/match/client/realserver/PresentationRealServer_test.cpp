// The client's overlay, heads-up displays, kill feed and match camera, installed as main()
// installs them, in matches of a real dedicated server: the dev backend's lobby starts the
// server process on "matchmake"; the client half in this process connects over loopback UDP and
// plays with the real controls, fingers on the real sticks.
//
// Once connected, the client's frames follow the wall clock, as a phone's do: the server is a
// real process on its own clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "contracts/account/AccountHooks.h"
#include "contracts/players/IPlayer.h"
#include "contracts/shell/ClientStartupHooks.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/content/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/ui/Canvas.h"
#include "match/arena/Arena.h"
#include "match/arena/bases/TeamBaseDropArea.h"
#include "match/arena/bases/TeamBaseStructure.h"
#include "match/client/MatchClientPresentationInstall.h"
#include "match/client/camera/MatchCameraContainer.h"
#include "match/client/camera/MatchCameraManager.h"
#include "match/client/hud/HPBar.h"
#include "match/client/hud/PlayerHudDisplay.h"
#include "match/client/input/MatchControlsInstall.h"
#include "match/client/input/RuvoJoystick.h"
#include "match/client/ui/InMatchAnnouncementsManager.h"
#include "match/client/ui/MatchUI.h"
#include "match/composition/MatchComposition.h"
#include "match/core/ClientSettingsManager.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchScene.h"
#include "match/core/MatchService.h"
#include "match/core/RuvoLayerMaskSettings.h"
#include "match/core/ShellHooks.h"
#include "match/core/data/BackendAttacksDataStore.h"
#include "match/core/data/BackendRuvanDataStore.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchContext.h"
#include "match/core/data/MatchTypeContent.h"
#include "match/core/data/MatchingUtils.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/net/connection/MatchNetworkService.h"
#include "match/net/schema/CombatEvents.h"
#include "match/net/schema/GlobalEventListener.h"
#include "match/players/Player.h"
#include "shell/reset/AppResetManager.h"
#include "shell/scenes/LobbyUIBlocker.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "shell/scenes/RuvoSingleSceneManager.h"
#include "tests/backend/lobby/LobbyFixture.h"
#include "tests/support/TempDir.h"

namespace {

using Ruvo::Infrastructure::Services::MatchContext;
using Ruvo::Infrastructure::Utils::MatchingUtils;
using Ruvo::Match::IPlayer;
using Ruvo::Match::MatchManager;
using Ruvo::Match::MatchService;
using Ruvo::Match::Networking::MatchNetworkService;

class ScoreScreen : public Ruvo::Helpers::RuvoSingleSceneManager {
public:
    std::string SceneName() const override { return "MatchScoreScreen"; }
    void OnSceneActivated() override {}
    void OnSceneDeactivatedOrUnloaded() override {}
};

// The kills as the server sent them, in order, with the game time each arrived.
class KillsHeard : public Ruvo::Match::Net::GlobalEventListener {
public:
    using Ruvo::Match::Net::GlobalEventListener::OnEvent;
    void OnEvent(Ruvo::Match::Net::PlayerKilledEvent& event) override {
        kills.push_back({event.GetKillerName(), event.GetDeadName(), event.GetDeadPlayerId(), Engine::Time::GameTime()});
    }
    struct Kill {
        std::string killer, dead;
        int deadId;
        double at;
    };
    std::vector<Kill> kills;
};

class PresentationRealServerTest : public Harlo::Quindle::Testing::LobbyFixture {
protected:
    PresentationRealServerTest() {
        moreBackendArgs = {"--game-tables", "--matchmake-servers", "--ruvo", RUVO_BINARY, "--match-dir", matchDir.Str()};
    }
    void SetUp() override {
        LobbyFixture::SetUp();
        ConnectAndAuthenticate();
        Engine::Screen::SetResolution(1280, 720);
        input = std::make_unique<Engine::InputSystem>(fingers, false);
        Engine::Resources::SetRoot(std::string(RUVO_SOURCE_DIR) + "/content");
        Engine::GameObject::Create("GameData")->AddComponent<Ruvo::Data::GameData>();
        Ruvo::Data::MatchTypeContent::BuildLoaders(false);
        Ruvo::Match::MatchComposition::Install();
        Ruvo::Match::InstallShellHooks();
        Ruvo::Match::MatchScene::Register();
        MatchService::ResetForTesting();
        MatchService::Initialize(&masks);
        Ruvo::Match::InstallMatchControls();
        Ruvo::Match::InstallMatchClientUI();
        Engine::GameObject::Create("RuvoScenesManager")->AddComponent<Ruvo::Helpers::RuvoScenesManager>();
        savedRuvan = AccountHooks::CurrentRuvanId;
        savedSkin = AccountHooks::GetRuvanCurrentSkinId;
        AccountHooks::CurrentRuvanId = [] { return std::string("blaze"); };
        AccountHooks::GetRuvanCurrentSkinId = [](const std::string&) { return std::string("blaze_gold"); };
        Engine::SceneManager::RegisterScene("Root", [](Engine::Scene&) {
            auto* root = Engine::GameObject::Create("Root");
            root->AddComponent<Ruvo::Helpers::RootSceneManager>();
            Engine::GameObject::Create("RootCamera", root)->AddComponent<Engine::Camera>();
            auto* blocker = Engine::GameObject::Create("Blocker");
            blocker->AddComponent<Engine::UI::Canvas>();
            blocker->AddComponent<Ruvo::UI::LobbyUIBlocker>();
        });
        Engine::SceneManager::RegisterScene("MatchScoreScreen", [](Engine::Scene&) {
            Engine::GameObject::Create("MatchScoreScreen")->AddComponent<ScoreScreen>();
        });
        savedContentLoaded = ClientStartupHooks::IsRuvanAndWeaponContentLoaded;
        ClientStartupHooks::IsRuvanAndWeaponContentLoaded = [] { return false; };
        auto settings = Ruvo::Match::ClientSettingsManager::PrecacheClientSettings();
        ASSERT_TRUE(Until([&] { return !settings.IsPending(); }));
        ASSERT_TRUE(settings.IsResolved()) << Engine::ErrorMessage(settings.GetError());
        rt.Step();
    }
    void TearDown() override {
        StopListening();
        AccountHooks::CurrentRuvanId = savedRuvan;
        AccountHooks::GetRuvanCurrentSkinId = savedSkin;
        ClientStartupHooks::IsRuvanAndWeaponContentLoaded = savedContentLoaded;
        Ruvo::Match::ClientSettingsManager::ResetForTesting();
        // The character rows went to this case's game data: the next case loads them again.
        Ruvo::Data::BackendRuvanDataStore::ResetForTesting();
        Ruvo::Data::BackendAttacksDataStore::ResetForTesting();
        // A case may stop in the middle of its match: the match goes with the connection.
        if (auto* m = MatchManager::Current()) Engine::Destroy(&m->GetGameObject());
        if (auto* service = MatchNetworkService::Instance()) Engine::Destroy(&service->GetGameObject());
        rt.Step();
        MatchContext::ResetForTesting();
        MatchService::ResetForTesting();
        Ruvo::Helpers::AppResetManager::ResetProcessState();
        input.reset();
        Engine::Resources::SetRoot("");
    }

    // Frames paced by the wall clock until `done`, at most `limitSeconds`; `everyFrame` runs
    // after each.
    bool RealTimeUntil(const std::function<bool()>& done, double limitSeconds,
                       const std::function<void()>& everyFrame = {}) {
        using Clock = std::chrono::steady_clock;
        const auto end = Clock::now() + std::chrono::duration<double>(limitSeconds);
        auto last = Clock::now();
        while (!done()) {
            const auto now = Clock::now();
            if (now > end) return false;
            const double dt = std::clamp(std::chrono::duration<double>(now - last).count(), 0.001, 0.1);
            last = now;
            WatchSocket();
            Pump(dt);
            if (everyFrame) everyFrame();
        }
        return true;
    }

    // Asks for a match of `matchType` (with `options` for the lobby's match request) and plays
    // until the fight has started; the server's kills are heard from then on.
    MatchManager* PlayUntilTheFight(const std::string& matchType, const nlohmann::json& options) {
        MatchContext::SetLobbySelectedMatchType(matchType);
        backend->Post("/__test/lobby/matchmake_options", options);
        auto result = MatchingUtils::PlayNowFromLobby();
        EXPECT_TRUE(Until([&] { return !result.IsPending(); }));
        const bool connected = RealTimeUntil([] {
            auto* service = MatchNetworkService::Instance();
            return service && service->Layer() && service->Layer()->IsConnected() && MatchService::HasManager();
        }, 70.0);
        EXPECT_TRUE(connected) << backend->Output();
        if (!connected) return nullptr;
        layer = MatchNetworkService::Instance()->Layer();
        auto* holder = Engine::GameObject::Create("KillsHeard");
        Engine::SceneManager::DontDestroyOnLoad(holder);
        heard = holder->AddComponent<KillsHeard>();
        layer->AddListener(heard);
        const bool fighting = RealTimeUntil([] {
            auto* m = MatchManager::Current();
            return m && m->ClientGameStartData && m->ClientServerTime() >= m->ClientGameStartData->GameStartTime;
        }, 40.0);
        EXPECT_TRUE(fighting);
        return fighting ? MatchManager::Current() : nullptr;
    }
    // The server's log, for a failure's message.
    std::string ServerLog() {
        auto list = backend->Get("/__test/orchestrator/matches");
        if (list.empty()) return {};
        std::ifstream in(list[0]["log"].get<std::string>());
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // This process's log, for a failure's message.
    std::string ClientLog() {
        std::string text;
        for (const auto& line : log.Sink().Lines()) text += line.text + "\n";
        return text;
    }
    void StopListening() {
        auto* service = MatchNetworkService::Instance();
        if (layer && service && service->Layer() == layer) layer->RemoveListener(heard);
        layer = nullptr;
    }

    // Holds a finger on the movement stick, pushed `direction` (screen pixels, y up) off its
    // centre by most of its radius.
    void Push(Ruvo::Match::RuvoJoystick& stick, glm::vec2 direction) {
        if (glm::length(direction) < 1e-3f) return;
        direction = glm::normalize(direction);
        const glm::vec2 centre = stick.CenterPosition();
        if (!stick.HandleIsPressed()) {
            fingers->TouchDown(1, centre);
            return;
        }
        fingers->TouchMove(1, centre + direction * stick.Radius() * 0.9f);
    }
    void Release() { fingers->TouchUp(1); }

    static glm::vec2 ScreenOf(const Ruvo::Match::MatchCameraManager& camera, const glm::vec3& world) {
        return glm::vec2(camera.Rig()->Camera()->WorldToScreenPoint(world));
    }

    Engine::Testing::TempDir matchDir{"ruvo-presentation-matches"};
    Ruvo::Match::Core::RuvoLayerMaskSettings masks;
    std::shared_ptr<Engine::ScriptedInputSource> fingers = std::make_shared<Engine::ScriptedInputSource>();
    std::unique_ptr<Engine::InputSystem> input;
    KillsHeard* heard = nullptr;
    Engine::Net::NetworkLayer* layer = nullptr;
    decltype(AccountHooks::CurrentRuvanId) savedRuvan;
    decltype(AccountHooks::GetRuvanCurrentSkinId) savedSkin;
    decltype(ClientStartupHooks::IsRuvanAndWeaponContentLoaded) savedContentLoaded;
};

}  // namespace

// Nine bots and the local player, who walks to the middle of the arena where the fights come
// together. Every display's bar shows its player's replicated hit points from frame to frame; the
// kills the server sends fill the feed in their order; once the local player falls it
// spectates, and the camera takes the next player half a second after the kill. The server
// process composes none of the presentation.
TEST_F(PresentationRealServerTest, BattleRoyaleFeedBarsAndSpectatingFollowTheServer) {
#ifdef RUVO_SANITIZED_BUILD
    // Both processes run on the wall clock here; at the sanitizers' speed the local player may
    // outlive the 60 s match, so the spectating proof would not be reached. The regular build
    // runs it.
    GTEST_SKIP() << "the real-time battle royale is run by the regular build";
#endif
    MatchManager* m = PlayUntilTheFight(
        "battle_royale", {{"max_players", 10},
                          {"seed", 7},
                          {"models", {{"match_settings_v1", {{{"match_type", "battle_royale"}, {"max_match_time", 60}}}}}}});
    ASSERT_NE(m, nullptr);
    Engine::Handle<MatchManager> manager(m);
    ASSERT_NE(m->LocalPlayer(), nullptr);
    auto* ui = dynamic_cast<Ruvo::Match::MatchUI*>(m->MatchUI);
    ASSERT_NE(ui, nullptr) << "the overlay is made from its template";
    auto* camera = dynamic_cast<Ruvo::Match::MatchCameraManager*>(m->MatchCamera());
    ASSERT_NE(camera, nullptr);
    auto* stick = dynamic_cast<Ruvo::Match::RuvoJoystick*>(ui->MovementJoystick());
    ASSERT_NE(stick, nullptr) << "the overlay's movement stick is the stick template";
    const int localId = m->LocalPlayer()->Id();
    auto* feed = ui->AnnouncementsManager();
    ASSERT_NE(feed, nullptr);

    std::vector<std::string> shown;
    int barChecks = 0, hpChanges = 0;
    std::map<int, std::pair<int, int>> lastHp;  // hit points and their maximum
    std::optional<double> localKilledAt, spectatedAt;
    int spectated = 0;
    std::vector<std::string> barFaults;
    int frame = 0;
    RealTimeUntil([&] { return spectatedAt || !manager.Get() || manager.Get()->MatchEnded(); }, 90.0, [&] {
        MatchManager* mm = manager.Get();
        ++frame;
        if (!mm || !mm->PlayerEntitiesManager()) return;
        // Toward the middle while the local player lives.
        const IPlayer* local = mm->LocalPlayer();
        if (local && local->HP() > 0) {
            const glm::vec3 at = local->SceneObject().GetTransform().Position();
            Push(*stick, ScreenOf(*camera, glm::vec3(0.0f, at.y, 0.0f)) - ScreenOf(*camera, at));
        } else if (stick->HandleIsPressed()) {
            Release();
        }
        for (IPlayer* p : mm->PlayerEntitiesManager()->Players()) {
            if (!p || p->IsNPC()) continue;
            auto* hud = p->SceneObject().GetComponentInChildren<Ruvo::Match::PlayerHudDisplay>(true);
            auto* player = dynamic_cast<Ruvo::Match::Player*>(p);
            if (!player || !hud || !hud->ActiveHpBar() || p->HP() <= 0 || player->HPMax() <= 0) continue;
            // The displays update before the frame's network poll: a bar shows the hit points
            // the frame began with, which a state polled at its end may have changed.
            const float fill = hud->ActiveHpBar()->_hpBarFill.Get()->Value();
            auto ratio = [](int hp, int max) { return std::clamp(float(hp) / float(max), 0.0f, 1.0f); };
            const auto before = lastHp.find(p->Id());
            const auto began = before != lastHp.end() ? before->second : std::pair{p->HP(), player->HPMax()};
            ++barChecks;
            if (std::abs(fill - ratio(began.first, began.second)) > 1e-3f &&
                std::abs(fill - ratio(p->HP(), player->HPMax())) > 1e-3f)
                barFaults.push_back(p->PlayerName() + ": " + std::to_string(fill) + " for " + std::to_string(p->HP()) + "/" + std::to_string(player->HPMax()) + " frame " + std::to_string(frame) + " local " + std::to_string(p == local));
            if (before != lastHp.end() && before->second.first != p->HP()) ++hpChanges;
            lastHp[p->Id()] = {p->HP(), player->HPMax()};
        }
        for (auto* banner : feed->ActiveAnnouncements()) {
            const std::string line = banner->_killerAvatar.Get()->_name.Get()->GetText() + " > " +
                                     banner->_deadAvatar.Get()->_name.Get()->GetText();
            if (shown.empty() || shown.back() != line) shown.push_back(line);
        }
        if (!localKilledAt)
            for (const auto& k : heard->kills)
                if (k.deadId == localId) localKilledAt = k.at;
        if (localKilledAt && !spectatedAt) {
            if (camera->CurrentTargetPlayerId() != 0 && camera->CurrentTargetPlayerId() != localId) {
                spectatedAt = Engine::Time::GameTime();
                spectated = camera->CurrentTargetPlayerId();
            }
        }
    });
    EXPECT_GT(barChecks, 100);
    EXPECT_GT(hpChanges, 0) << "nobody was hit";
    EXPECT_TRUE(barFaults.empty()) << ::testing::PrintToString(barFaults);

    // The feed shows the kills in the order the server sent them (one banner at a time: those
    // not shown yet wait their turn).
    ASSERT_FALSE(heard->kills.empty()) << "nobody fell";
    std::vector<std::string> sent;
    for (const auto& k : heard->kills) sent.push_back((k.killer.empty() ? "Storm" : k.killer) + " > " + k.dead);
    ASSERT_FALSE(shown.empty());
    ASSERT_LE(shown.size(), sent.size());
    EXPECT_EQ(shown, std::vector<std::string>(sent.begin(), sent.begin() + shown.size()));

    // The server process composed none of the presentation; this client did.
    const std::string installed = "Match: the client's presentation is installed";
    EXPECT_EQ(log.Sink().CountContaining(installed), 1u);
    const std::string serverLog = ServerLog();
    ASSERT_NE(serverLog.find("Match: Composition: installed"), std::string::npos) << serverLog;
    EXPECT_EQ(serverLog.find(installed), std::string::npos);

    ASSERT_TRUE(localKilledAt) << "the local player survived";
    ASSERT_TRUE(manager.Get());
    EXPECT_TRUE(manager.Get()->IsSpectateMode);
    ASSERT_TRUE(spectatedAt) << "the camera never took another player";
    EXPECT_NEAR(*spectatedAt - *localKilledAt, 0.5, 0.12);
    const IPlayer* next = nullptr;
    for (IPlayer* p : manager.Get()->PlayerEntitiesManager()->Players())
        if (p && p->Id() == spectated) next = p;
    ASSERT_NE(next, nullptr);
    EXPECT_GT(next->HP(), 0);
}

// Team 1 of "base_busters" plays the arena turned half round: it sees its own base where team 0
// sees its own, at the bottom of the screen, and the movement stick pushed up the screen moves
// its player up the screen.
TEST_F(PresentationRealServerTest, BaseBustersSecondTeamSeesTheArenaTurnedAndUpMovesUp) {
    MatchManager* m = PlayUntilTheFight(
        "base_busters", {{"max_players", 6},
                         {"seed", 3},
                         {"team_id", 1}});
    ASSERT_NE(m, nullptr);
    Engine::Handle<MatchManager> manager(m);
    ASSERT_NE(m->LocalPlayer(), nullptr);
    ASSERT_EQ(m->LocalPlayer()->TeamId(), 1);
    auto* ui = dynamic_cast<Ruvo::Match::MatchUI*>(m->MatchUI);
    ASSERT_NE(ui, nullptr);
    auto* camera = dynamic_cast<Ruvo::Match::MatchCameraManager*>(m->MatchCamera());
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->IsArenaFlipped());
    auto* stick = dynamic_cast<Ruvo::Match::RuvoJoystick*>(ui->MovementJoystick());
    ASSERT_NE(stick, nullptr);
    EXPECT_TRUE(stick->IsFlipped());
    // Past the opening flight: the camera over the local player.
    RealTimeUntil([] { return false; }, 3.0);
    ASSERT_TRUE(manager.Get());

    // Team 1 sees its base where team 0 sees its own: the direction from the arena's middle to
    // the own base on this screen is the one team 0's unturned view shows for team 0's base.
    auto* arena = Engine::World::FindObjectOfType<::Arena>();
    ASSERT_NE(arena, nullptr);
    auto baseOf = [&](int team) {
        const auto bases = arena->GetBaseStructures(team);
        EXPECT_EQ(bases.size(), 2u) << team;
        glm::vec3 sum(0.0f);
        for (auto* b : bases) sum += b->GetGameObject().GetTransform().Position();
        return bases.empty() ? sum : sum / float(bases.size());
    };
    const glm::vec3 middle(0.0f);
    const glm::vec2 ownSide = ScreenOf(*camera, baseOf(1)) - ScreenOf(*camera, middle);
    camera->SetIsArenaFlipped(false);
    const glm::vec2 teamZeroSide = ScreenOf(*camera, baseOf(0)) - ScreenOf(*camera, middle);
    camera->SetIsArenaFlipped(true);
    ASSERT_GT(glm::length(ownSide), 1.0f);
    EXPECT_GT(glm::dot(glm::normalize(ownSide), glm::normalize(teamZeroSide)), 0.95f)
        << ownSide.x << "," << ownSide.y << " against " << teamZeroSide.x << "," << teamZeroSide.y;

    // Both at the bottom: on this screen, over the local player, team 1's base lies well below
    // the arena's middle (screen y grows upwards); and a team 0 player, standing where this one
    // stands with the arena turned half round, sees team 0's base below the middle on its
    // unturned screen.
    const float margin = 0.1f * float(Engine::Screen::Height());
    EXPECT_LT(ownSide.y, -margin) << "team 1's base at " << ownSide.x << "," << ownSide.y << " off the middle";
    const glm::vec3 here = camera->ContainerPosition();
    camera->SetIsArenaFlipped(false);
    camera->JumpTo(glm::vec3(-here.x, here.y, -here.z), false, false);
    const glm::vec2 teamZeroOwnSide = ScreenOf(*camera, baseOf(0)) - ScreenOf(*camera, middle);
    camera->JumpTo(here, false, false);
    camera->SetIsArenaFlipped(true);
    EXPECT_LT(teamZeroOwnSide.y, -margin) << "team 0's base at " << teamZeroOwnSide.x << "," << teamZeroOwnSide.y
                                          << " off the middle";

    // The movement stick pushed up the screen for a second: the player goes up the screen
    // (measured through one camera pose, as the camera follows meanwhile).
    Engine::Handle<Ruvo::Match::RuvoJoystick> movement(stick);
    const IPlayer* local = manager.Get()->LocalPlayer();
    const glm::vec3 from = local->SceneObject().GetTransform().Position();
    RealTimeUntil([&] { return !movement.Get() || !manager.Get(); }, 1.0, [&] {
        if (movement.Get()) Push(*movement.Get(), {0.0f, 1.0f});
    });
    ASSERT_TRUE(manager.Get()) << "the match left meanwhile\n" << ServerLog();
    ASSERT_TRUE(movement.Get()) << "the stick went; the overlay's stick is now " << manager.Get()->MatchUI;
    Release();
    const glm::vec3 to = manager.Get()->LocalPlayer()->SceneObject().GetTransform().Position();
    const glm::vec2 moved = ScreenOf(*camera, to) - ScreenOf(*camera, from);
    ASSERT_GT(glm::length(moved), 20.0f) << "the player hardly moved";
    EXPECT_GT(glm::normalize(moved).y, 0.9f) << moved.x << ", " << moved.y;
}
