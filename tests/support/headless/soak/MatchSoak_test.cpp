// Whole online matches under a bad link, in a row and side by side. Each round starts two
// matches of real dedicated servers through the dev backend's orchestrator; two headless
// clients join each, behind the engine's link simulator, at random moments, and one client
// of each match drops at random. Every match must end, its results must reach the backend
// (each player's results once), every client still connected must see the end, no reliable
// packet may go missing on either side, and every server must exit cleanly (a leak or a
// crash under the sanitizers shows in its exit).
//
// Settings (environment):
//   RUVO_SOAK_SECONDS    wall seconds of rounds in a row (default: one round)
//   RUVO_SOAK_SEED       the seed of every random choice (default 1; printed on failure)
//   RUVO_SOAK_RECONNECT  1: a dropped client comes back and must fight again and see the
//                        end; otherwise it drops for good (its process is killed) and the
//                        bot that takes its slot plays on.
// Real processes and time: every wait is bounded and polls.
// After every round it prints its figures so far ("soak <link> figures: ..."): matches ended,
// clients dropped and come back, players' results delivered and lost, and the resident memory
// (kB) of the test process, the backend and the servers (the peak of the first round's servers
// against the last round's), so that a cut-short run still leaves them in its log.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/DevBackend.h"
#include "tests/support/headless/HeadlessProcess.h"
#include "tests/support/headless/KeptOutput.h"
#include "tests/support/headless/OrchestratorBackend.h"

namespace Ruvo::Testing::Headless {
namespace {

using Clock = std::chrono::steady_clock;

// A dropped client reconnects and gets its player back; RUVO_SOAK_RECONNECT=0 kills it instead
// (a bot plays on).
constexpr bool ReconnectByDefault = true;
constexpr int MatchesSideBySide = 2;
constexpr int ClientsPerMatch = 2;
constexpr int MatchSeconds = 15;  // the match's time limit: it ends by then at the latest
constexpr double RoundBoundSeconds = 50.0;
// What the engine's netcode logs when a reliable packet never arrived, and a line it always
// logs (its absence would mean the log is not where the test looks).
constexpr const char* MissingReliableLine = "never arrived";
constexpr const char* ClientLogLine = "Netcode: client started";

struct LinkProfile {
    const char* name;
    const char* link;  // the headless client's --link, without the seed
    int rttMs;
};
void PrintTo(const LinkProfile& profile, std::ostream* os) { *os << profile.name; }

double EnvNumber(const char* name, double fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text ? std::atof(text) : fallback;
}

std::string Tail(const std::string& text, size_t chars = 4000) {
    return text.size() > chars ? "…" + text.substr(text.size() - chars) : text;
}

// A process's resident set and its peak (kB, from /proc); 0 when it is gone.
struct Rss {
    long now = 0, peak = 0;
};
Rss ReadRss(long pid) {
    Rss rss;
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmRSS:", 0) == 0) rss.now = std::atol(line.c_str() + 6);
        if (line.rfind("VmHWM:", 0) == 0) rss.peak = std::atol(line.c_str() + 6);
    }
    return rss;
}

// What the whole run has seen so far.
struct SoakFigures {
    int matches = 0, matchesEnded = 0;
    int drops = 0, reconnects = 0;
    int resultsExpected = 0, resultsDelivered = 0, resultsTwice = 0;
    long selfRssStart = 0, backendRssStart = 0;
    long serverPeakFirstRound = 0, serverPeakLastRound = 0;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Saw(const HeadlessProcess& c, const std::string& status) {
    return std::any_of(c.Lines().begin(), c.Lines().end(),
                       [&](const nlohmann::json& l) { return l.value("status", "") == status; });
}

const nlohmann::json* Result(const HeadlessProcess& c) {
    for (const auto& line : c.Lines())
        if (line.contains("result")) return &line;
    return nullptr;
}

// The median ping a client reported while in the match (ms), or −1.
double MedianPing(const HeadlessProcess& c) {
    std::vector<double> pings;
    for (const auto& line : c.Lines())
        if (line.contains("ping_ms") && line["ping_ms"].is_number() && line.value("status", "") == "fighting")
            pings.push_back(line["ping_ms"].get<double>());
    if (pings.empty()) return -1.0;
    std::nth_element(pings.begin(), pings.begin() + static_cast<long>(pings.size() / 2), pings.end());
    return pings[pings.size() / 2];
}

// Back in the match after having been offline: fighting again, or, when the match ran out
// while the client was on its way back, taken in again to see the end (a status the server's
// match gave it after the comeback: waiting for the start data, then the end).
bool BackAfterDrop(const HeadlessProcess& c) {
    bool offline = false;
    for (const auto& line : c.Lines()) {
        const std::string status = line.value("status", "");
        if (status == "offline") offline = true;
        else if (offline && status != "connecting") return true;
    }
    return false;
}

struct SoakClient {
    std::string account;
    std::string secret;
    double joinAt = 0.0;     // seconds into the round
    double dropAfter = -1.0;  // seconds of fighting before it drops; −1: never
    double dropFor = 0.0;     // reconnecting: seconds offline
    bool killed = false;      // dropped for good
    double fightingSince = -1.0;
    std::unique_ptr<HeadlessProcess> process;
};

struct SoakMatch {
    nlohmann::json match;
    std::string id;
    std::vector<SoakClient> clients;
    nlohmann::json stored;
    bool resultsIn = false;
    long serverPid = 0;
    long serverPeakRss = 0;  // kB, the server's peak resident set while it was watched
};

class MatchSoak : public ::testing::TestWithParam<LinkProfile> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartOrchestratorBackend(backend, kept.Dir().string()));
        reconnect = EnvNumber("RUVO_SOAK_RECONNECT", ReconnectByDefault ? 1.0 : 0.0) != 0.0;
        seed = static_cast<uint32_t>(EnvNumber("RUVO_SOAK_SEED", 1.0));
        random.seed(seed * 7919u + static_cast<uint32_t>(std::string(GetParam().name).size()));
    }

    double Uniform(double from, double to) { return std::uniform_real_distribution<double>(from, to)(random); }

    SoakMatch StartMatch(int round, int index) {
        SoakMatch m;
        const std::string tag = "r" + std::to_string(round) + "m" + std::to_string(index);
        nlohmann::json players = nlohmann::json::array();
        for (int c = 0; c < ClientsPerMatch; ++c)
            players.push_back({{"id", "soak-" + tag + "-" + std::to_string(c)}, {"name", "P" + std::to_string(c)}});
        m.match = backend->Post(
            "/__test/orchestrator/start_match",
            {{"match_type", "battle_royale"},
             {"seed", static_cast<int>(random() % 100000)},
             {"max_players", 4},
             {"models", {{"match_settings_v1", {{{"match_type", "battle_royale"}, {"max_match_time", MatchSeconds}}}}}},
             {"players", players}});
        m.id = m.match["match_id"].get<std::string>();
        const int dropper = static_cast<int>(random() % ClientsPerMatch);
        for (int c = 0; c < ClientsPerMatch; ++c) {
            SoakClient client;
            client.account = m.match["players"][c]["id"].get<std::string>();
            client.secret = m.match["players"][c]["secret"].get<std::string>();
            client.joinAt = Uniform(0.0, 3.0);
            if (c == dropper) {
                // Back (after the offer and the reconnect, about 3 s more) well before the
                // match's time limit, so that it fights again.
                client.dropAfter = Uniform(1.0, 4.0);
                client.dropFor = Uniform(2.0, 3.0);
            }
            m.clients.push_back(std::move(client));
        }
        return m;
    }

    void Join(const SoakMatch& m, SoakClient& c, int number) {
        const std::string root = RUVO_SOURCE_DIR;
        // The script: walk a square and fire; the reconnecting dropper drops inside it.
        std::string steps;
        for (int t = 0; t < 60; t += 2) {
            static const char* dirs[] = {"0,1", "1,0", "0,-1", "-1,0"};
            steps += std::to_string(t) + ":move:" + dirs[(t / 2 + number) % 4] + ";" + std::to_string(t + 1) + ":fire:0,0;";
        }
        if (reconnect && c.dropAfter >= 0.0)
            steps += std::to_string(c.dropAfter) + ":drop:" + std::to_string(c.dropFor) + ";";
        steps.pop_back();
        const std::string link = std::string(GetParam().link) + ",seed=" + std::to_string(seed * 100u + static_cast<uint32_t>(number));
        c.process = std::make_unique<HeadlessProcess>(
            RUVO_HEADLESS_BINARY,
            std::vector<std::string>{"--host", m.match["host"].get<std::string>(), "--port",
                                     std::to_string(m.match["port"].get<int>()), "--name", c.account, "--match-type",
                                     "battle_royale", "--content", root + "/content", "--tables",
                                     root + "/devbackend/fixtures/tables", "--tables", root + "/devbackend/tables",
                                     "--steps", steps, "--link", link, "--max-seconds", "90"},
            c.secret);
        c.process->KeepOutputIn(kept.ClientLog(m.id + "-" + c.account));
        std::string error;
        EXPECT_TRUE(c.process->Start(&error)) << error;
    }

    bool ResultsIn(SoakMatch& m) {
        m.stored = backend->Get("/__test/orchestrator/results", {{"match_id", m.id}});
        if (m.stored["results"].empty()) return false;
        for (const SoakClient& c : m.clients) {
            const auto& calls = m.stored["calls"];
            const bool called = std::any_of(calls.begin(), calls.end(), [&](const nlohmann::json& call) {
                return call["ep"] == "apply_player_match_results" && call["account_id"] == c.account;
            });
            if (!called) return false;
        }
        return true;
    }

    // The server's peak resident set so far (its pid from the orchestrator's list).
    void WatchServer(SoakMatch& m) {
        if (m.serverPid == 0)
            for (const auto& info : backend->Get("/__test/orchestrator/matches"))
                if (info["match_id"] == m.id && info["pid"].is_number()) m.serverPid = info["pid"].get<long>();
        if (m.serverPid > 0) m.serverPeakRss = std::max(m.serverPeakRss, ReadRss(m.serverPid).peak);
    }

    // One round: the matches side by side, to their ends. False when the round's bound passed.
    bool PlayRound(std::vector<SoakMatch>& matches) {
        const auto start = Clock::now();
        auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
        int number = 0;
        while (seconds() < RoundBoundSeconds) {
            bool done = true;
            for (SoakMatch& m : matches) {
                for (SoakClient& c : m.clients) {
                    if (!c.process) {
                        if (seconds() >= c.joinAt) Join(m, c, number++);
                        done = false;
                        continue;
                    }
                    c.process->Poll();
                    if (c.fightingSince < 0.0 && Saw(*c.process, "fighting")) c.fightingSince = seconds();
                    // Without the reconnect, the dropper's process dies mid-fight.
                    if (!reconnect && c.dropAfter >= 0.0 && !c.killed && c.fightingSince >= 0.0 && !Result(*c.process) &&
                        seconds() - c.fightingSince >= c.dropAfter) {
                        c.process->Kill();
                        c.killed = true;
                    }
                    if (!c.killed && !c.process->Exited()) done = false;
                }
                if (!m.resultsIn) m.resultsIn = ResultsIn(m);
                if (!m.resultsIn) done = false;
                WatchServer(m);
            }
            if (done) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // Adds a checked match (its server stopped) to the figures.
    void Count(const SoakMatch& m) {
        ++figures.matches;
        const nlohmann::json stored = backend->Get("/__test/orchestrator/results", {{"match_id", m.id}});
        const auto& calls = stored["calls"];
        bool ended = m.resultsIn;
        for (const SoakClient& c : m.clients) {
            ++figures.resultsExpected;
            const auto n = std::count_if(calls.begin(), calls.end(), [&](const nlohmann::json& call) {
                return call["ep"] == "apply_player_match_results" && call["account_id"] == c.account;
            });
            if (n >= 1) ++figures.resultsDelivered;
            if (n > 1) ++figures.resultsTwice;
            if (!c.process) continue;
            const bool offline = c.killed || Saw(*c.process, "offline");
            if (offline) ++figures.drops;
            if (!c.killed && BackAfterDrop(*c.process)) ++figures.reconnects;
            if (!c.killed && !Result(*c.process)) ended = false;
        }
        if (ended) ++figures.matchesEnded;
    }

    void PrintFigures(int rounds) {
        const Rss self = ReadRss(static_cast<long>(::getpid()));
        const Rss back = ReadRss(static_cast<long>(backend->Pid()));
        std::printf(
            "soak %s figures: %d round(s), %d match(es), %d ended with every client's end; %d drop(s), %d reconnect(s); "
            "results delivered %d of %d (lost %d, twice %d); RSS kB: test process %ld -> %ld, backend %ld -> %ld, "
            "servers' peak first round %ld, last round %ld\n",
            GetParam().name, rounds, figures.matches, figures.matchesEnded, figures.drops, figures.reconnects,
            figures.resultsDelivered, figures.resultsExpected, figures.resultsExpected - figures.resultsDelivered,
            figures.resultsTwice, figures.selfRssStart, self.now, figures.backendRssStart, back.now,
            figures.serverPeakFirstRound, figures.serverPeakLastRound);
        std::fflush(stdout);
    }

    void CheckMatch(SoakMatch& m) {
        SCOPED_TRACE("match " + m.id + " (seed " + std::to_string(seed) + ")");
        EXPECT_TRUE(m.resultsIn) << m.stored.dump();
        // Each player's results once.
        for (const SoakClient& c : m.clients) {
            for (const char* ep : {"apply_player_match_results", "modify_skill_points"}) {
                const auto& calls = m.stored["calls"];
                EXPECT_LE(std::count_if(calls.begin(), calls.end(),
                                        [&](const nlohmann::json& call) { return call["ep"] == ep && call["account_id"] == c.account; }),
                          1)
                    << ep << " " << c.account;
            }
        }
        for (SoakClient& c : m.clients) {
            ASSERT_TRUE(c.process);
            c.process->Poll();
            const std::string& out = c.process->Output();
            EXPECT_NE(out.find(ClientLogLine), std::string::npos) << Tail(out);
            EXPECT_EQ(out.find(MissingReliableLine), std::string::npos) << Tail(out);
            EXPECT_EQ(out.find(c.secret), std::string::npos) << "a client printed its secret";
            if (c.killed) continue;
            EXPECT_EQ(c.process->ExitCode(), 0) << Tail(out);
            EXPECT_TRUE(Saw(*c.process, "fighting")) << Tail(out);
            // The link simulator was in the way: the round trip is the profile's.
            EXPECT_GE(MedianPing(*c.process), 0.8 * GetParam().rttMs) << Tail(out);
            const nlohmann::json* result = Result(*c.process);
            ASSERT_NE(result, nullptr) << Tail(out);
            EXPECT_EQ((*result)["result"], "ended") << Tail(out);
            if (reconnect && c.dropAfter >= 0.0) {
                EXPECT_TRUE(BackAfterDrop(*c.process)) << Tail(out);
            }
        }
        // The server ends cleanly; its log shows no lost reliable packet either.
        const nlohmann::json exit = backend->Post("/__test/orchestrator/stop_match", {{"match_id", m.id}});
        std::string log;
        for (const auto& info : backend->Get("/__test/orchestrator/matches"))
            if (info["match_id"] == m.id && info["log"].is_string()) log = ReadFile(info["log"].get<std::string>());
        EXPECT_EQ(exit.value("code", -1), 0) << exit.dump() << "\n" << Tail(log);
        EXPECT_TRUE(exit["signal"].is_null()) << exit.dump() << "\n" << Tail(log);
        EXPECT_NE(log.find("Netcode: "), std::string::npos) << Tail(log);
        EXPECT_EQ(log.find(MissingReliableLine), std::string::npos) << Tail(log);
        std::printf("soak %s match %s: %zu results message(s); clients", GetParam().name, m.id.c_str(),
                    m.stored["results"].size());
        for (const SoakClient& c : m.clients) {
            const nlohmann::json* result = c.process ? Result(*c.process) : nullptr;
            std::printf(" [%s joined at %.1f s, ping %.0f ms, %s]", c.account.c_str(), c.joinAt, MedianPing(*c.process),
                        c.killed ? "dropped for good"
                        : result  ? ("rank " + std::to_string(result->value("rank", 0))).c_str()
                                  : "no result");
        }
        std::printf("\n");
    }

    KeptOutput kept;  // declared first: it outlives the backend and the servers
    std::unique_ptr<Engine::Testing::DevBackend> backend;
    SoakFigures figures;
    std::mt19937 random;
    uint32_t seed = 1;
    bool reconnect = false;
};

TEST_P(MatchSoak, MatchesInARowAndSideBySideEndWithTheirResultsUnderABadLink) {
    const double budget = EnvNumber("RUVO_SOAK_SECONDS", 0.0);
    const auto start = Clock::now();
    figures.selfRssStart = ReadRss(static_cast<long>(::getpid())).now;
    figures.backendRssStart = ReadRss(static_cast<long>(backend->Pid())).now;
    int round = 0;
    do {
        std::vector<SoakMatch> matches;
        for (int i = 0; i < MatchesSideBySide; ++i) matches.push_back(StartMatch(round, i));
        const bool ended = PlayRound(matches);
        long peak = 0;
        for (SoakMatch& m : matches) {
            EXPECT_TRUE(ended) << "round " << round << " did not end within " << RoundBoundSeconds << " s";
            CheckMatch(m);
            Count(m);
            peak = std::max(peak, m.serverPeakRss);
        }
        if (round == 0) figures.serverPeakFirstRound = peak;
        figures.serverPeakLastRound = peak;
        ++round;
        PrintFigures(round);
        if (HasFailure()) break;
    } while (std::chrono::duration<double>(Clock::now() - start).count() < budget);
    std::printf("soak %s: %d round(s) of %d matches, reconnect %s, seed %u\n", GetParam().name, round,
                MatchesSideBySide, reconnect ? "on" : "off", seed);
}

INSTANTIATE_TEST_SUITE_P(Links, MatchSoak,
                         ::testing::Values(LinkProfile{"Rtt185Jitter15Loss6", "rtt=185,jitter=15,loss=6", 185},
                                           LinkProfile{"Rtt250Loss10", "rtt=250,loss=10", 250}),
                         [](const ::testing::TestParamInfo<LinkProfile>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Ruvo::Testing::Headless
