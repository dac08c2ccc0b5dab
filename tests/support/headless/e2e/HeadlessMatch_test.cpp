// Two headless clients in one match of a real dedicated server over loopback UDP: the dev
// backend's orchestrator starts the server process and hands out the slots' secrets; each
// client takes its slot from the bot that holds it, sees the countdown, the fight and the
// end with its rank, and the server's results reach the backend. A client that drops is
// played by a bot meanwhile and takes its slot back when it reconnects; a client with a
// wrong secret never gets in. Real processes and time: every wait is bounded.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/DevBackend.h"
#include "tests/support/headless/HeadlessProcess.h"
#include "tests/support/headless/KeptOutput.h"
#include "tests/support/headless/OrchestratorBackend.h"

namespace Ruvo::Testing::Headless {
namespace {

using Clock = std::chrono::steady_clock;

class HeadlessMatch : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartOrchestratorBackend(backend, kept.Dir().string()));
    }

    // The client is the fixture's: a failed case shows what each client printed, once, at its end.
    HeadlessProcess* Join(const nlohmann::json& match, const std::string& id, const std::string& secret,
                          const std::string& steps) {
        const std::string root = RUVO_SOURCE_DIR;
        auto client = std::make_unique<HeadlessProcess>(
            RUVO_HEADLESS_BINARY,
            std::vector<std::string>{"--host", match["host"].get<std::string>(), "--port",
                                     std::to_string(match["port"].get<int>()), "--name", id, "--match-type",
                                     match["match_type"].get<std::string>(), "--content", root + "/content", "--tables",
                                     root + "/devbackend/fixtures/tables", "--tables", root + "/devbackend/tables",
                                     "--steps", steps, "--max-seconds", "95"},
            secret);
        client->KeepOutputIn(kept.ClientLog(id));
        std::string error;
        EXPECT_TRUE(client->Start(&error)) << error;
        clients.emplace_back(id, std::move(client));
        return clients.back().second.get();
    }

    // A failed case prints each client's JSON lines (its status once a second, errors, the
    // result) once, here, and not in every failed expectation: the output of a failed test
    // stays well below what CTest keeps of it (300 KiB), so the failures are never cut off.
    // Every line the processes wrote, engine logs included, is in the kept folder, whose
    // servers' logs KeptOutput prints the end of.
    void TearDown() override {
        if (!HasFailure()) return;
        for (auto& [id, client] : clients) {
            client->Poll();
            std::printf("--- %s: %zu lines ---\n", id.c_str(), client->Lines().size());
            for (const auto& line : client->Lines()) std::printf("%s\n", line.dump().c_str());
        }
        std::fflush(stdout);
    }

    // Has the orchestrator start a match and answers its slots once its server takes
    // connections ("game_ready"), as a player learns of the match from the lobby only then. A
    // client that came sooner would be refused and wait out its 20 s connect deadline, which
    // races the server's 20 s wait for its players.
    nlohmann::json StartMatch(const nlohmann::json& request) {
        const nlohmann::json match = backend->Post("/__test/orchestrator/start_match", request);
        const auto end = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < end) {
            for (const auto& m : backend->Get("/__test/orchestrator/matches"))
                if (m["match_id"] == match["match_id"] && m.value("ready_for_connections", false)) return match;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ADD_FAILURE() << "the match's server did not report game_ready within 20 s";
        return match;
    }

    // Polls the clients until `done` or the deadline (real seconds).
    bool Until(const std::vector<HeadlessProcess*>& clients, const std::function<bool()>& done, double seconds) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            for (auto* c : clients) c->Poll();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    static bool Saw(const HeadlessProcess& c, const std::string& status) {
        for (const auto& line : c.Lines())
            if (line.value("status", "") == status) return true;
        return false;
    }
    static const nlohmann::json* Result(const HeadlessProcess& c) {
        for (const auto& line : c.Lines())
            if (line.contains("result")) return &line;
        return nullptr;
    }

    KeptOutput kept;  // declared first: it outlives the backend and the servers
    std::unique_ptr<Engine::Testing::DevBackend> backend;
    // Last: the clients go before the backend and its servers.
    std::vector<std::pair<std::string, std::unique_ptr<HeadlessProcess>>> clients;
};

TEST_F(HeadlessMatch, TwoClientsJoinWithTheirSecretsAndSeeTheCountdownAStrangerNeverGetsIn) {
    const nlohmann::json match = StartMatch(
        {{"match_type", "battle_royale"}, {"seed", 3}, {"max_players", 4},
         {"players", {{{"id", "acc-ann"}, {"name", "Ann"}}, {{"id", "acc-bob"}, {"name", "Bob"}}}}});
    ASSERT_EQ(match["players"].size(), 2u);
    auto ann = Join(match, "acc-ann", match["players"][0]["secret"], "0:move:1,0");
    auto bob = Join(match, "acc-bob", match["players"][1]["secret"], "0:move:-1,0");
    auto stranger = Join(match, "acc-eve", "NOT-A-SLOT-SECRET-AT-ALL", "0:move:1,1");
    const std::vector<HeadlessProcess*> all = {ann, bob, stranger};
    ASSERT_TRUE(Until(all, [&] { return Saw(*ann, "countdown") && Saw(*bob, "countdown"); }, 40));
    // Each client saw the server's traffic; the stranger never got past connecting.
    for (HeadlessProcess* c : {ann, bob}) {
        size_t down = 0;
        for (const auto& line : c->Lines())
            if (line.contains("net")) down += line["net"]["down_bytes"].get<size_t>();
        EXPECT_GT(down, 0u);
    }
    for (const auto& line : stranger->Lines()) {
        if (line.contains("status")) {
            EXPECT_EQ(line["status"], "connecting");
        }
    }
    for (HeadlessProcess* c : all) EXPECT_EQ(c->Output().find("SLOT-SECRET"), std::string::npos);
}

// The fire button every half second from `from` to `to` seconds of the fight (a tap aims
// at the nearest enemy).
std::string Taps(int from, int to) {
    std::string steps;
    for (int half = from * 2; half < to * 2; ++half)
        steps += ";" + std::to_string(half / 2) + (half % 2 ? ".5" : "") + ":fire:0,0";
    return steps;
}

// The lines of `status` (any when empty).
std::vector<nlohmann::json> StatusLines(const HeadlessProcess& c, const std::string& status = "") {
    std::vector<nlohmann::json> out;
    for (const auto& line : c.Lines())
        if (line.contains("status") && (status.empty() || line["status"] == status)) out.push_back(line);
    return out;
}

// Whether the client's player was hit: its hit points fell from one line of its own to the
// next while it lived (a power-up may have raised them above the character's full HP first),
// or it fell.
bool WasHurt(const HeadlessProcess& c) {
    int last = -1;
    for (const auto& line : StatusLines(c)) {
        if (line.value("player", 0) <= 0) continue;
        if (!line.value("alive", true)) return true;
        if (!line["hp"].is_number()) continue;
        const int hp = line["hp"].get<int>();
        if (last >= 0 && hp < last) return true;
        last = hp;
    }
    return false;
}

// Both clients take their slots and fight a 20 s match. Both walk to the middle of the arena,
// where the fights come together, and tap fire; Bob drops 2 s into the fight and answers the
// reconnect offer 3 s later (a script's clock stands while its client is away).
TEST_F(HeadlessMatch, TwoClientsTakeTheirSlotsPlayToTheEndAndADroppedOneComesBack) {
    const auto started = Clock::now();
    const nlohmann::json match = StartMatch(
        {{"match_type", "battle_royale"}, {"seed", 5}, {"max_players", 4},
         {"models", {{"match_settings_v1", {{{"match_type", "battle_royale"}, {"max_match_time", 20}}}}}},
         {"players", {{{"id", "acc-ann"}, {"name", "Ann"}}, {{"id", "acc-bob"}, {"name", "Bob"}}}}});
    ASSERT_EQ(match["players"].size(), 2u);
    auto ann = Join(match, "acc-ann", match["players"][0]["secret"], "0:center" + Taps(0, 30));
    auto bob = Join(match, "acc-bob", match["players"][1]["secret"], "0:center;2:drop:3" + Taps(0, 30));
    auto stranger = Join(match, "acc-eve", "NOT-A-SLOT-SECRET-AT-ALL", "0:move:1,1");
    const std::vector<HeadlessProcess*> all = {ann, bob, stranger};
    // One budget for the whole case: a match of 20 s takes about 25 s from the request, longer
    // under the sanitizers beside the other tests. The case's ctest time-out (150 s) lies above
    // this budget, the backend's start and the stop, so a slow run fails here, with the clients'
    // output, and its logs stay in its KeptOutput folder.
    auto left = [&] { return 100.0 - std::chrono::duration<double>(Clock::now() - started).count(); };

    // A client that ended without its result fails the case at once (not at the budget's end).
    auto over = [](HeadlessProcess& c) { return Result(c) || c.Exited(); };
    ASSERT_TRUE(Until(all, [&] { return over(*ann) && over(*bob); }, left()));
    ASSERT_TRUE(Result(*ann) && Result(*bob)) << "a client ended without its result (exit codes " << ann->ExitCode()
                                              << ", " << bob->ExitCode() << ")";

    for (HeadlessProcess* c : {ann, bob}) {
        const std::string who = c == ann ? "acc-ann (its lines below)" : "acc-bob (its lines below)";
        // Its own slot throughout: one player id whenever it was in the match.
        std::set<int> ids;
        for (const auto& line : StatusLines(*c))
            if (line.value("player", 0) > 0) ids.insert(line["player"].get<int>());
        EXPECT_EQ(ids.size(), 1u) << who;
        EXPECT_TRUE(Saw(*c, "countdown")) << who;
        const auto fighting = StatusLines(*c, "fighting");
        ASSERT_FALSE(fighting.empty()) << who;
        // It moved: its player left the spot where the fight found it.
        bool moved = false;
        const nlohmann::json first = fighting.front();
        for (const auto& line : fighting) {
            if (!line.value("alive", false) || !line.contains("pos") || !first.contains("pos")) continue;
            const double dx = line["pos"][0].get<double>() - first["pos"][0].get<double>();
            const double dz = line["pos"][1].get<double>() - first["pos"][1].get<double>();
            moved = moved || dx * dx + dz * dz > 1.0;
        }
        EXPECT_TRUE(moved) << who;
        // The client that stays hits; the one that drops may come back to a fight that has
        // moved out of its reach (on a loaded machine its comeback takes longer).
        if (c == ann) {
            EXPECT_GE(StatusLines(*c).back().value("hits", 0), 1) << who;
        }
        EXPECT_EQ((*Result(*c))["result"], "ended") << who;
        // 0: a survivor of the time rule, whom only the server ranks (by kills and HP).
        EXPECT_GE((*Result(*c))["rank"].get<int>(), 0);
    }
    // The fight reached the clients: one of them at least was hit. Either may come through
    // unhurt: once, the bot that played Bob's slot while he was away took a power-up (3200 ->
    // 3600 hit points) and Bob then won the match untouched.
    EXPECT_TRUE(WasHurt(*ann) || WasHurt(*bob)) << "neither client was hit (their lines below)";
    // Bob was offline for a while and then back in the fight with his slot.
    bool offline = false, backAfterDrop = false;
    for (const auto& line : StatusLines(*bob)) {
        if (line["status"] == "offline") offline = true;
        if (offline && line["status"] == "fighting" && line.value("player", 0) > 0) backAfterDrop = true;
    }
    EXPECT_TRUE(offline) << "acc-bob (its lines below)";
    EXPECT_TRUE(backAfterDrop) << "acc-bob (its lines below)";
    // The stranger never got past connecting.
    for (const auto& line : StatusLines(*stranger)) EXPECT_EQ(line["status"], "connecting");

    // The server's results reached the backend with both humans ranked as they saw it.
    nlohmann::json stored;
    ASSERT_TRUE(Until(all, [&] {
        stored = backend->Get("/__test/orchestrator/results", {{"match_id", match["match_id"].get<std::string>()}});
        std::set<std::string> ranked;
        for (const auto& r : stored["results"])
            for (const auto& p : r["results"]["PlayerResults"]) ranked.insert(p["AccountId"].get<std::string>());
        return ranked.count("acc-ann") && ranked.count("acc-bob") && stored["calls"].size() >= 4;
    }, std::max(1.0, left()))) << stored.dump();
    std::map<std::string, int> ranks;
    for (const auto& r : stored["results"])
        for (const auto& p : r["results"]["PlayerResults"]) ranks[p["AccountId"]] = p["Rank"];
    for (const auto& [id, client] : {std::pair{"acc-ann", ann}, std::pair{"acc-bob", bob}}) {
        EXPECT_GE(ranks[id], 1) << stored.dump();
        if (const int seen = (*Result(*client))["rank"].get<int>(); seen > 0) {
            EXPECT_EQ(ranks[id], seen) << id << " " << stored.dump();
        }
    }
    for (HeadlessProcess* c : all) EXPECT_EQ(c->Output().find("SLOT-SECRET"), std::string::npos);
}

}  // namespace
}  // namespace Ruvo::Testing::Headless
