// Play now from the lobby into a real dedicated server: the dev backend's lobby answers
// "matchmake" by starting a ruvo server process through its orchestrator and sends "match
// started" with the server's address and this player's slot secret; the client half in this
// process connects to it over loopback UDP and plays the match to its end: the loading road,
// the countdown, the fight, the end and the results the backend relays.
//
// Once connected, the client's frames follow the wall clock, as a phone's do: the server is a
// real process on its own clock, and the client's server time is its own clock plus an offset.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

#include "backend/codec/JsonRecord.h"
#include "backend/utils/ListenerUtils.h"
#include "contracts/account/AccountHooks.h"
#include "contracts/players/IPlayer.h"
#include "contracts/shell/ClientStartupHooks.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/Camera.h"
#include "engine/content/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "foundation/game/sound/SoundManager.h"
#include "foundation/harlo/audiorig/AudioPlayer.h"
#include "foundation/harlo/audiorig/AudioSourceManager.h"
#include "contracts/matchnet/IPlayerConnectListener.h"
#include "match/arena/ClientCollidersManager.h"
#include "match/arena/Destructible.h"
#include "match/arena/DestructiblesManager.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/composition/MatchComposition.h"
#include "match/core/ClientSettingsManager.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchResultListener.h"
#include "match/core/MatchScene.h"
#include "match/core/MatchService.h"
#include "match/core/RuvoLayerMaskSettings.h"
#include "match/core/ShellHooks.h"
#include "match/core/data/ConnectToRemoteServerFlow.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchContext.h"
#include "match/core/data/MatchTypeContent.h"
#include "match/core/data/MatchingUtils.h"
#include "match/net/connection/MatchNetworkService.h"
#include "match/players/PlayerController.h"
#include "shell/reset/AppResetManager.h"
#include "shell/scenes/LobbyUIBlocker.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "shell/scenes/RuvoSingleSceneManager.h"
#include "shell/ui/LoadingScreen.h"
#include "tests/backend/lobby/LobbyFixture.h"
#include "tests/support/TempDir.h"

namespace {

using Ruvo::Infrastructure::Services::MatchContext;
using Ruvo::Infrastructure::Utils::MatchingUtils;
using Ruvo::Match::ClientMatchResultsGenericMessage;
using Ruvo::Match::MatchManager;
using Ruvo::Match::MatchResultListener;
using Ruvo::Match::MatchService;
using Ruvo::Match::Networking::MatchNetworkService;

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The score screen, counting how often its scene is built.
class ScoreScreen : public Ruvo::Helpers::RuvoSingleSceneManager {
public:
    std::string SceneName() const override { return "MatchScoreScreen"; }
    void OnSceneActivated() override {}
    void OnSceneDeactivatedOrUnloaded() override {}
};

// One countdown sound as the client played it: the client's server time of its first frame.
struct SoundPlayed {
    std::shared_ptr<const void> play;
    double serverTime;
};

// The 23 fields of the results record, as the dev backend fills them from one of the server's
// "match_results" rows.
// The relayed results: the server's row, with the amounts paid and every after-value read
// from the dev backend's account record once the row was applied to it (`before`: the record
// before the match).
nlohmann::json ExpectedClientResults(const std::string& matchType, const nlohmann::json& row, const nlohmann::json& before,
                                     const nlohmann::json& after) {
    auto n = [&](const char* key) { return row.value(key, 0); };
    const auto& res = after["resources"];
    auto pool = [&](const nlohmann::json& record) {
        for (const auto& p : record.value("coin_pools", nlohmann::json::array()))
            if (p.value("match_type", "") == matchType) return p.value("ruvo_coins", 0);
        return 0;
    };
    const int paid = pool(before) - pool(after);
    return {{"match_type", matchType},
            {"xp", n("XpFromParticipation") + n("XpFromKills")},
            {"xp_from_kills", n("XpFromKills")},
            {"player_xp_after", res.value("xp", 0)},
            {"is_levelup", false},
            {"tokens_after", res["match_tokens"].value(matchType, 0)},
            {"boxes_after", res["match_boxes"].value(matchType, 0)},
            {"had_pass", before.value("match_passes", 0) > 0},
            {"stars", n("Stars")},
            {"tokens", n("BoxTokens")},
            {"rank", n("Rank")},
            {"kills", n("Kills")},
            {"ruvo_coins", paid},
            {"ruvo_coins_from_kills", n("CurrencyFromKills")},
            {"ruvo_coins_from_rank", n("CurrencyFromRank")},
            {"highest_ruvo_coins", res.value("highest_ruvo_coins", 0)},
            {"diamonds_collected", 0},
            {"diamonds_for_kills", 0},
            {"diamonds_for_rank", 0},
            {"highest_diamonds", 0},
            {"highest_stars", res.value("highest_stars", 0)},
            {"match_passes_after", after.value("match_passes", 0)},
            {"seconds_to_next_pass", 0}};
}

// What the match loading screen hears of the server: the local team, then each player.
class ConnectListener : public IPlayerConnectListener {
public:
    void LocalClientConnectionAck(int teamId) override { teams.push_back(teamId); }
    void PlayerRuvanInfoReceived(int playerId, int ruvanIndex, int, const std::string&, const std::string& skinId) override {
        players[playerId] = {ruvanIndex, skinId};
    }
    std::vector<int> teams;
    std::map<int, std::pair<int, std::string>> players;
};

class PlayNowRealServerTest : public Harlo::Quindle::Testing::LobbyFixture {
protected:
    PlayNowRealServerTest() {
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
        savedRuvan = AccountHooks::CurrentRuvanId;
        savedSkin = AccountHooks::GetRuvanCurrentSkinId;
        AccountHooks::CurrentRuvanId = [] { return std::string("blaze"); };
        AccountHooks::GetRuvanCurrentSkinId = [](const std::string&) { return std::string("blaze_gold"); };
        MatchContext::SetLobbySelectedMatchType("battle_royale");
        // A short match with two bots, so the whole of it fits the test.
        backend->Post("/__test/lobby/matchmake_options",
                      {{"max_players", 3},
                       {"models", {{"match_settings_v1", {{{"match_type", "battle_royale"}, {"max_match_time", MatchSeconds}}}}}}});

        // What the phone's shell gives the road: the main loading screen (whose steps are
        // recorded), the sounds with the countdown clip, the results listener of the client
        // services, and the after-match scenes (whose loads are counted).
        auto* loadingObject = Engine::GameObject::Create("LoadingScreen");
        loadingObject->AddComponent<Ruvo::UI::LoadingScreen>()->_isMain = true;
        progressSub = Ruvo::UI::LoadingScreen::ProgressSet.Add([this](float p) { lastProgress = p; });
        textSub = Ruvo::UI::LoadingScreen::TextSet.Add([this](const std::string& text) {
            if (!text.empty()) loadingSteps.push_back(ProgressText(lastProgress) + " " + text);
        });
        auto* sounds = Engine::GameObject::Create("Sounds");
        sounds->SetActive(false);
        auto* soundManager = sounds->AddComponent<::SoundManager>();
        auto* uiPlayerObject = Engine::GameObject::Create("UI", sounds);
        uiPlayer = uiPlayerObject->AddComponent<Harlo::AudioRig::AudioPlayer>();
        uiPlayer->isMain = false;
        soundManager->uiSfxAudioPlayer = uiPlayer;
        soundManager->CountdownSound = Engine::Audio::AudioClip::Create("countdown", 0.3f);
        sounds->SetActive(true);
        Harlo::Quindle::Utils::ListenerUtils::Register(&results);
        Harlo::Quindle::Utils::ListenerUtils::Register(&connectListener);
        Harlo::Quindle::Lobby::QuindleLobbyClient::RegisterMessage<ClientMatchResultsGenericMessage>();
        Engine::SceneManager::RegisterScene("Root", [](Engine::Scene&) {
            auto* root = Engine::GameObject::Create("Root");
            root->AddComponent<Ruvo::Helpers::RootSceneManager>();
            Engine::GameObject::Create("RootCamera", root)->AddComponent<Engine::Camera>();
            auto* blocker = Engine::GameObject::Create("Blocker");
            blocker->AddComponent<Engine::UI::Canvas>();
            blocker->AddComponent<Ruvo::UI::LobbyUIBlocker>();
        });
        Engine::SceneManager::RegisterScene("MatchScoreScreen", [this](Engine::Scene&) {
            Engine::GameObject::Create("MatchScoreScreen")->AddComponent<ScoreScreen>();
            ++scoreScreenLoads;
        });
        // The character and weapon rows are not loaded yet: the road loads them from the
        // backend's tables, as on a phone whose content is not all there.
        savedContentLoaded = ClientStartupHooks::IsRuvanAndWeaponContentLoaded;
        ClientStartupHooks::IsRuvanAndWeaponContentLoaded = [] { return false; };
        // The start-up's "Fetching client configuration..." step.
        auto settings = Ruvo::Match::ClientSettingsManager::PrecacheClientSettings();
        ASSERT_TRUE(Until([&] { return !settings.IsPending(); }));
        ASSERT_TRUE(settings.IsResolved()) << Engine::ErrorMessage(settings.GetError());
        rt.Step();
    }
    void TearDown() override {
        Harlo::Quindle::Lobby::QuindleLobbyClient::UnregisterMessage<ClientMatchResultsGenericMessage>();
        Harlo::Quindle::Utils::ListenerUtils::Unregister(&results);
        Harlo::Quindle::Utils::ListenerUtils::Unregister(&connectListener);
        Ruvo::UI::LoadingScreen::ProgressSet.Remove(progressSub);
        Ruvo::UI::LoadingScreen::TextSet.Remove(textSub);
        AccountHooks::CurrentRuvanId = savedRuvan;
        AccountHooks::GetRuvanCurrentSkinId = savedSkin;
        ClientStartupHooks::IsRuvanAndWeaponContentLoaded = savedContentLoaded;
        Ruvo::Match::ClientSettingsManager::ResetForTesting();
        if (auto* service = MatchNetworkService::Instance()) Engine::Destroy(&service->GetGameObject());
        rt.Step();
        MatchContext::ResetForTesting();
        MatchService::ResetForTesting();
        Ruvo::Helpers::AppResetManager::ResetProcessState();
        Engine::Resources::SetRoot("");
    }
    static std::string ProgressText(float progress) {
        std::ostringstream ss;
        ss << progress;
        return ss.str();
    }

    // Frames paced by the wall clock (each steps the real time since the one before) until
    // `done`, at most `limitSeconds`; `everyFrame` runs after each.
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

    // Countdown clips the interface player started since the last call.
    void RecordCountdownSounds(double serverTime) {
        for (auto* source : uiPlayer->SourceManagers()) {
            if (!source->IsPlaying() || !source->Source() || !source->Source()->Clip()) continue;
            if (source->Source()->Clip()->Name() != "countdown") continue;
            std::shared_ptr<const void> play = source->CurrentPromise();
            const bool known = std::any_of(countdownSounds.begin(), countdownSounds.end(),
                                           [&](const SoundPlayed& s) { return s.play == play; });
            if (!known) countdownSounds.push_back({play, serverTime});
        }
    }

    // This process's log, for a failure's message.
    std::string ClientLog() {
        std::string text;
        for (const auto& line : log.Sink().Lines()) text += line.text + "\n";
        return text;
    }

    nlohmann::json TheMatch() {
        auto list = backend->Get("/__test/orchestrator/matches");
        return list.empty() ? nlohmann::json() : list[0];
    }

    static constexpr int MatchSeconds = 10;
    Engine::Testing::TempDir matchDir{"ruvo-playnow-matches"};
    MatchResultListener results;
    ConnectListener connectListener;
    Harlo::AudioRig::AudioPlayer* uiPlayer = nullptr;
    std::vector<SoundPlayed> countdownSounds;
    float lastProgress = -1.0f;
    std::vector<std::string> loadingSteps;
    Engine::CallbackId progressSub = 0, textSub = 0;
    int scoreScreenLoads = 0;
    Ruvo::Match::Core::RuvoLayerMaskSettings masks;
    decltype(AccountHooks::CurrentRuvanId) savedRuvan;
    decltype(AccountHooks::GetRuvanCurrentSkinId) savedSkin;
    decltype(ClientStartupHooks::IsRuvanAndWeaponContentLoaded) savedContentLoaded;
};

}  // namespace

TEST_F(PlayNowRealServerTest, PlayNowJoinsTheServerWithThisPlayersSlotAndPlaysTheMatchToTheScoreScreen) {
    const nlohmann::json recordBefore = backend->Get("/__test/account_record", {{"id", AccountId()}});
    auto result = MatchingUtils::PlayNowFromLobby();
    ASSERT_TRUE(Until([&] { return !result.IsPending(); }));
    EXPECT_EQ(result.Value(), MatchingUtils::PlayNowResponseType::Success);
    const auto sent = ReceivedPayloads("matchmake");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["data"], (nlohmann::json{{"ruvan", "blaze"}, {"skin_id", "blaze_gold"}}));

    // "match started" names the real server; the flow records it and connects.
    ASSERT_TRUE(RealTimeUntil([] {
        auto* service = MatchNetworkService::Instance();
        return service && service->LastMatchStarted().has_value();
    }, 40.0)) << backend->Output();
    const auto match = TheMatch();
    ASSERT_TRUE(match.is_object());
    const auto& started = *MatchNetworkService::Instance()->LastMatchStarted();
    EXPECT_EQ(started.hostname, "127.0.0.1");
    EXPECT_EQ(started.port, match["port"].get<int>());
    EXPECT_EQ(started.secret.size(), 24u);
    EXPECT_TRUE(MatchService::EnvironmentIsClientOnly());
    EXPECT_EQ(MatchContext::LastStartedMatchTypeId(), "battle_royale");
    const std::string serverLogPath = match["log"].get<std::string>();

    // Connected over loopback UDP, the match manager of the server's scene runs here.
    ASSERT_TRUE(RealTimeUntil([] {
        auto* service = MatchNetworkService::Instance();
        return service && service->Layer() && service->Layer()->IsConnected() && MatchService::HasManager();
    }, 30.0)) << ReadText(serverLogPath);
    EXPECT_EQ(ConnectToRemoteServerFlow::RunningFlowCount(), 0u);

    // The client reports connected, then ready once its arena is there; the server starts the
    // fight and the client has its start time.
    ASSERT_TRUE(RealTimeUntil([] {
        auto* m = MatchManager::Current();
        return m && m->ClientGameStartData.has_value();
    }, 40.0)) << ReadText(serverLogPath);
    // The server's welcome and its announcement of every other player reached the loading
    // screen's listeners, and the service keeps them for the match's screens: each with the
    // character of that player's entity and the skin the server gave it (a client's entity does
    // not carry the skin: the announcement is how the client learns it).
    {
        const MatchManager* m = MatchManager::Current();
        const auto* entities = m->PlayerEntitiesManager();
        ASSERT_TRUE(entities && entities->LocalPlayer());
        const auto* service = MatchNetworkService::Instance();
        EXPECT_EQ(connectListener.teams, std::vector<int>{entities->LocalPlayer()->TeamId()});
        EXPECT_EQ(service->LocalTeamId(), entities->LocalPlayer()->TeamId());
        size_t others = 0;
        for (const Ruvo::Match::IPlayer* player : entities->Players()) {
            if (player == entities->LocalPlayer() || player->IsNPC()) continue;
            ++others;
            auto heard = connectListener.players.find(player->Id());
            ASSERT_NE(heard, connectListener.players.end()) << player->Id();
            EXPECT_EQ(heard->second.first, player->RuvanIndex());
            auto kept = std::find_if(service->AnnouncedPlayers().begin(), service->AnnouncedPlayers().end(),
                                     [&](const auto& p) { return p.playerId == player->Id(); });
            ASSERT_NE(kept, service->AnnouncedPlayers().end());
            EXPECT_EQ(kept->ruvanIndex, player->RuvanIndex());
            EXPECT_EQ(kept->skinId, heard->second.second);
            EXPECT_TRUE(Ruvo::Data::GameData::Instance()->GetRuvanByIndex(kept->ruvanIndex)) << kept->ruvanIndex;
        }
        EXPECT_GE(others, 2u);
        EXPECT_EQ(service->AnnouncedPlayers().size(), others);
        // The client's colliders manager runs on the arena: far destructibles are switched off.
        auto* colliders = Engine::World::FindObjectOfType<Ruvo::Match::ClientCollidersManager>();
        ASSERT_NE(colliders, nullptr);
        auto* destructibles = colliders->GetGameObject().GetComponent<Ruvo::Match::DestructiblesManager>();
        ASSERT_NE(destructibles, nullptr);
        ASSERT_FALSE(destructibles->Destructibles().empty());
        const size_t on = std::count_if(destructibles->Destructibles().begin(), destructibles->Destructibles().end(),
                                        [](const Ruvo::Match::Destructible* d) { return d->CollidersActivationAllowed(); });
        EXPECT_LT(on, destructibles->Destructibles().size());
    }
    const std::string afterStart = ReadText(serverLogPath);
    const auto connectedAt = afterStart.find("MatchManager: Player connected event received by server");
    const auto readyAt = afterStart.find("MatchManager: Player ready event received by server");
    ASSERT_NE(connectedAt, std::string::npos) << afterStart;
    ASSERT_NE(readyAt, std::string::npos) << afterStart;
    EXPECT_LT(connectedAt, readyAt);

    // The countdown: a sound for each whole second left, and the player's controls once the
    // server time reaches the start.
    Engine::Handle<MatchManager> manager(MatchManager::Current());
    const double startTime = manager.Get()->ClientGameStartData->GameStartTime;
    auto controlsEnabled = [](const MatchManager& m) {
        const Ruvo::Match::IPlayer* local = m.LocalPlayer();
        auto* controller = local ? local->SceneObject().GetComponent<Ruvo::Match::PlayerController>() : nullptr;
        return controller && controller->ControlsEnabled();
    };
    std::optional<double> controlsAt;
    double lastWithoutControls = -1.0;
    ASSERT_TRUE(RealTimeUntil([&] { return controlsAt.has_value() || !manager.Get(); }, 20.0, [&] {
        auto* m = manager.Get();
        if (!m) return;
        const double now = m->ClientServerTime();
        RecordCountdownSounds(now);
        if (controlsEnabled(*m))
            controlsAt = now;
        else
            lastWithoutControls = now;
    })) << ReadText(serverLogPath);
    ASSERT_TRUE(controlsAt) << "the match left before the fight\n" << ClientLog();
    EXPECT_LT(lastWithoutControls, startTime);
    EXPECT_GE(*controlsAt, startTime - 1e-3);
    EXPECT_LT(*controlsAt, startTime + 0.15);

    const std::string countdownLine = "ClientConnectToMatchFlow: Starting countdown: ";
    double firstShown = 0.0;
    for (const auto& line : log.Sink().Lines())
        if (auto at = line.text.find(countdownLine); at != std::string::npos)
            firstShown = std::stod(line.text.substr(at + countdownLine.size()));
    ASSERT_GT(firstShown, 1.0) << "the countdown began too late to hear it";
    ASSERT_EQ(countdownSounds.size(), static_cast<size_t>(std::ceil(firstShown)));
    for (size_t i = 1; i < countdownSounds.size(); ++i)
        EXPECT_NEAR(countdownSounds[i].serverTime - countdownSounds[i - 1].serverTime, 1.0, 0.15) << i;
    EXPECT_NEAR(countdownSounds.back().serverTime, startTime - 1.0, 0.15);

    // The loading road, every step of it in order (the progress steps back before it completes).
    EXPECT_EQ(loadingSteps, (std::vector<std::string>{"0.5 Loading...", "0.7 Connecting...",
                                                      "0.8 Connecting to match...", "0.9 Connected to server...",
                                                      "0.7 Waiting for players...", "1 Game starting!"}));

    // The fight runs to the match's time limit; the client leaves 3.5 s after the match's end
    // and loads the score screen once.
    std::optional<double> endedAt, removedAt;
    ASSERT_TRUE(RealTimeUntil([&] { return removedAt.has_value() || !manager.Get(); }, MatchSeconds + 25.0, [&] {
        auto* m = manager.Get();
        if (!m) return;
        const double now = Engine::Time::GameTime();
        if (!endedAt && m->MatchEnded()) endedAt = now;
        if (!removedAt && m->ClientMatchRemoved()) removedAt = now;
    })) << ReadText(serverLogPath);
    ASSERT_TRUE(endedAt && removedAt) << ClientLog();
    EXPECT_NEAR(*removedAt - *endedAt, 3.5, 0.15);
    EXPECT_FALSE(log.Contains("MatchManager: Removing the match, reason 0"));  // never a lost server

    ASSERT_TRUE(RealTimeUntil([&] { return scoreScreenLoads > 0 && results.LastMatchResultsResponse; }, 10.0));
    Advance(1.0);
    EXPECT_EQ(scoreScreenLoads, 1);
    EXPECT_EQ(log.Sink().CountContaining("MatchManager: Leaving the match for the next scenes"), 1u);

    // The results the backend relayed fill the client's record from the row the server stored
    // for this player.
    nlohmann::json row;
    ASSERT_TRUE(RealTimeUntil([&] {
        const auto stored = backend->Get("/__test/orchestrator/results", {{"match_id", match["match_id"].get<std::string>()}});
        for (const auto& record : stored["results"])
            for (const auto& r : record["results"]["PlayerResults"])
                if (r["AccountId"] == AccountId()) row = r;
        return !row.is_null();
    }, 10.0));
    const nlohmann::json got = nlohmann::json::parse(
        Harlo::Quindle::Utils::JsonRecord::ToText(*results.LastMatchResultsResponse, Harlo::Quindle::Utils::JsonMode::Http));
    const nlohmann::json after = backend->Get("/__test/account_record", {{"id", AccountId()}});
    EXPECT_EQ(got, ExpectedClientResults("battle_royale", row, recordBefore, after)) << row.dump();
    EXPECT_EQ(got.size(), 23u);

    // The server's results line shows the player's box tokens as stored: counters are not masked.
    const std::string serverLog = ReadText(serverLogPath);
    const std::string resultsHead = "Going to submit match results: ";
    bool shown = false;
    for (size_t at = serverLog.find(resultsHead); at != std::string::npos; at = serverLog.find(resultsHead, at + 1)) {
        const std::string line = serverLog.substr(at, serverLog.find('\n', at) - at);
        EXPECT_EQ(line.find("***"), std::string::npos) << line;
        if (line.find(AccountId()) != std::string::npos &&
            line.find("\"BoxTokens\":" + std::to_string(row.value("BoxTokens", -1))) != std::string::npos)
            shown = true;
    }
    EXPECT_TRUE(shown) << row.dump() << "\n" << serverLog;

    // No secret in either log.
    EXPECT_EQ(ReadText(serverLogPath).find(started.secret), std::string::npos);
    EXPECT_EQ(log.Sink().CountContaining(started.secret), 0u);
}
