// The dev backend plays the fleet manager for real ruvo dedicated servers: it starts one process
// per match, sees it reach "available", hands it its configuration, and reaps its exit.
#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/DevBackend.h"
#include "tests/support/TempDir.h"

namespace {

using Engine::Testing::DevBackend;
using nlohmann::json;

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class ServerOrchestrationTest : public ::testing::Test {
protected:
    void StartBackend(std::vector<std::string> extra = {}) {
        DevBackend::Options o;
        o.sourceDir = RUVO_SOURCE_DIR;
        o.extraArgs = {"--game-tables", "--ruvo", RUVO_BINARY, "--match-dir", matchDir.Str()};
        for (auto& e : extra) o.extraArgs.push_back(std::move(e));
        backend = std::make_unique<DevBackend>(o);
        std::string error;
        ASSERT_TRUE(backend->Start(&error)) << error;
    }
    json StartMatch(const json& request, int* status = nullptr) {
        std::string body;
        const int code = Engine::Testing::HttpRequest("127.0.0.1", backend->HttpPort(), "POST",
                                                      "/__test/orchestrator/start_match", request.dump(), body, 40.0);
        if (status) *status = code;
        return json::parse(body, nullptr, false);
    }
    json Match(const std::string& id) {
        for (const auto& m : backend->Get("/__test/orchestrator/matches"))
            if (m["match_id"] == id) return m;
        return nullptr;
    }
    // Waits (bounded) for the server's own log to show `text`: the server writes it a frame or
    // two after the message reaches it.
    bool ServerLogShows(const std::string& logPath, const std::string& text, double seconds = 20.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (ReadText(logPath).find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    Engine::Testing::TempDir matchDir;
    std::unique_ptr<DevBackend> backend;
};

TEST_F(ServerOrchestrationTest, StartsServersThatReachAvailableTakeTheirConfigurationAndAreReaped) {
    StartBackend();
    int status = 0;
    const json first = StartMatch({{"match_type", "battle_royale"},
                                   {"players", {{{"id", "acc-1"}, {"name", "Ann"}}, {{"id", "acc-2"}}}},
                                   {"seed", 5}},
                                  &status);
    ASSERT_EQ(status, 200) << first.dump() << backend->Output();
    const json second = StartMatch({{"match_type", "base_busters"}, {"players", {{{"id", "acc-3"}}}}}, &status);
    ASSERT_EQ(status, 200) << second.dump() << backend->Output();

    // Two matches at once, one process and one port each.
    const json m1 = Match(first["match_id"]), m2 = Match(second["match_id"]);
    ASSERT_TRUE(m1.is_object() && m2.is_object());
    EXPECT_TRUE(m1["running"].get<bool>() && m2["running"].get<bool>());
    EXPECT_NE(m1["pid"], m2["pid"]);
    EXPECT_NE(first["port"], second["port"]);
    EXPECT_EQ(first["host"], "127.0.0.1");
    ASSERT_EQ(first["players"].size(), 2u);
    EXPECT_EQ(first["players"][0]["id"], "acc-1");
    EXPECT_NE(first["players"][0]["secret"], first["players"][1]["secret"]);

    // On the link: each server authenticated with its own identifier, reported "available" and
    // its status line, and is shown by its match.
    int seen = 0;
    for (const auto& s : backend->Get("/__test/link/servers")) {
        if (s["matchId"] != first["match_id"] && s["matchId"] != second["match_id"]) continue;
        ++seen;
        EXPECT_TRUE(s["available"].get<bool>());
        // The match scene loads ahead of the configuration, so its own status lines ("Getting arena
        // skin day-of-week seeds...") may come before the start-up's last one.
        const auto& statuses = s["statuses"];
        EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Process startup complete"), statuses.end()) << statuses.dump();
        EXPECT_TRUE(s["linkId"].is_null());
    }
    EXPECT_EQ(seen, 2);

    // The server took the configuration the backend built for it, without logging a secret.
    const std::string log1 = m1["log"];
    ASSERT_TRUE(ServerLogShows(log1, "Got match config!")) << ReadText(log1);
    const std::string text = ReadText(log1);
    EXPECT_NE(text.find("Serverlink requested initializing the game"), std::string::npos);
    EXPECT_NE(text.find("\"match_type\":\"battle_royale\""), std::string::npos);
    EXPECT_NE(text.find("\"id\":\"acc-1\""), std::string::npos);
    EXPECT_EQ(text.find("refused"), std::string::npos) << text;
    for (const auto& p : first["players"]) EXPECT_EQ(text.find(p["secret"].get<std::string>()), std::string::npos);

    // Ending a server is reaped with its status, and the other keeps running.
    const json exit = backend->Post("/__test/orchestrator/stop_match", {{"match_id", first["match_id"]}});
    EXPECT_EQ(exit, (json{{"code", 0}, {"signal", nullptr}}));
    EXPECT_EQ(Match(first["match_id"])["state"], "exited");
    EXPECT_TRUE(Match(second["match_id"])["running"].get<bool>());
    const json stored = backend->Get("/__test/orchestrator/results", {{"match_id", first["match_id"]}});
    EXPECT_EQ(stored["match"]["exit_code"], 0);
    EXPECT_EQ(stored["match"]["state"], "exited");
    EXPECT_NE(backend->Output().find("match " + first["match_id"].get<std::string>() + ": server pid " +
                                     std::to_string(m1["pid"].get<int>()) + " exited with status 0"),
              std::string::npos)
        << backend->Output();
    for (const auto& p : first["players"])
        EXPECT_EQ(backend->Output().find(p["secret"].get<std::string>()), std::string::npos);

    // The backend's stop ends the servers it still runs.
    EXPECT_TRUE(backend->Stop(5.0));
    EXPECT_NE(backend->Output().find("match " + second["match_id"].get<std::string>() + ": server pid"),
              std::string::npos);
}

TEST_F(ServerOrchestrationTest, AServerThatNeverReportsAvailableIsKilledAtTheDeadlineAndReported) {
    StartBackend({"--server-available-timeout", "1500"});
    // The backend leaves the server's "auth" unanswered: its start-up never gets past the link.
    backend->Post("/__test/link/auth", {{"withhold", true}});
    int status = 0;
    const json answer = StartMatch({{"match_type", "battle_royale"}, {"players", json::array()}}, &status);
    EXPECT_EQ(status, 504) << answer.dump();
    EXPECT_NE(answer["error"].get<std::string>().find("did not report \"available\" within 1500 ms"),
              std::string::npos);
    json m;
    for (int i = 0; i < 2000; ++i) {
        m = backend->Get("/__test/orchestrator/matches")[0];
        if (!m["running"].get<bool>()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(m["running"].get<bool>());
    EXPECT_EQ(m["state"], "failed");
    EXPECT_EQ(m["exit"]["signal"], "SIGKILL");
}

}  // namespace
