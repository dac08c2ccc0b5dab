// Replay: one configuration and seed, run twice, each on a fresh composed server in its own
// process (this test program run again for one leg), gives the same results and the same bot
// positions at every sampled frame; another seed plays otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "contracts/arena/ArenaMatchHooks.h"
#include "engine/core/World.h"
#include "foundation/pemrik/PromiseUtils.h"
#include "match/arena/crates/ArenaCratesManager.h"
#include "tests/match/composition/ComposedServerFixture.h"
#include "tests/support/TempDir.h"

namespace Ruvo::Testing {
namespace {

// The match types replayed: a team royale (the shortest that ends by its own rule) and
// territory control (respawns, turrets, captures and pickups over a few minutes of fight).
struct ReplayCase {
    const char* MatchType;
    const char* SettingsRow;
};
constexpr ReplayCase ReplayCases[] = {{"grab_time", nullptr}, {"territory_control", TerritoryControlSettingsRow}};

// The results records without the bots' account ids, which are drawn from the secure source
// (they travel next to the bots' secrets and must not be guessable), so they differ per run.
nlohmann::json WithoutAccountIds(nlohmann::json results) {
    for (auto& record : results)
        if (record.contains("PlayerResults"))
            for (auto& player : record["PlayerResults"]) player.erase("AccountId");
    return results;
}

// The backend's golden-crate settings of the legs that have them: three golden crates in the
// grass of the whole arena.
const nlohmann::json GoldenCrateSettings = {
    {"status", 0},       {"reason", ""},  {"data_exists", true},        {"min_distance_from_center", 0},
    {"max_distance_from_center", 60},     {"max_crates", 3},            {"currency", 30},
    {"hp", 1200},        {"detection_distance", 3.0},                   {"detection_check_cooldown", 0.25}};

// The crates as the fight starts: id, kind, position, HP, and whether they show to everyone.
nlohmann::json CratesNow() {
    nlohmann::json crates = nlohmann::json::array();
    auto* manager = Engine::World::FindObjectOfType<Ruvo::Match::ArenaCratesManager>();
    if (!manager || !manager->AuthorityLogic()) return crates;
    for (const auto* crate : manager->AuthorityLogic()->Crates())
        crates.push_back({crate->Id(), static_cast<int>(crate->CrateData()->Type()), crate->Position().x,
                          crate->Position().z, crate->HPMax(), crate->VisibleForAll()});
    return crates;
}

nlohmann::json ToJson(const MatchRun& run) {
    nlohmann::json samples = nlohmann::json::array();
    for (const auto& frame : run.Samples) {
        nlohmann::json f = nlohmann::json::array();
        for (const auto& s : frame) f.push_back({s.PlayerId, s.X, s.Z});
        samples.push_back(std::move(f));
    }
    nlohmann::json ranks = nlohmann::json::object();
    for (const auto& [id, rank] : run.RankByPlayerId) ranks[std::to_string(id)] = rank;
    return {{"ended", run.Ended}, {"fightFrames", run.Samples.size()}, {"samples", samples}, {"ranks", ranks},
            {"results", WithoutAccountIds(run.Results)}};
}

// One leg, run by the test below in a child process: RUVO_REPLAY_CASE, RUVO_REPLAY_SEED and
// RUVO_REPLAY_OUT name the case (an index into ReplayCases), the seed and the file the run is
// written to.
class ReplayLeg : public ComposedServerFixture {};

TEST_F(ReplayLeg, DISABLED_Run) {
    const char* which = std::getenv("RUVO_REPLAY_CASE");
    const char* seed = std::getenv("RUVO_REPLAY_SEED");
    const char* out = std::getenv("RUVO_REPLAY_OUT");
    ASSERT_TRUE(which && seed && out);
    const size_t index = static_cast<size_t>(std::atoi(which));
    ASSERT_LT(index, std::size(ReplayCases));
    const ReplayCase& c = ReplayCases[index];
    StartServer("replay");
    // RUVO_REPLAY_SECOND_CONFIG: another configuration comes over the link as the fight starts.
    const bool secondConfiguration = std::getenv("RUVO_REPLAY_SECOND_CONFIG") != nullptr;
    // RUVO_REPLAY_GOLDEN: the backend has golden-crate settings for the match type.
    if (std::getenv("RUVO_REPLAY_GOLDEN"))
        backend->Post("/__test/link/call_reply", {{"ep", "get_match_golden_crate_settings"}, {"reply", GoldenCrateSettings}});
    // RUVO_REPLAY_GOLDEN_FRAMES: the golden-crate settings are asked for that many frames late
    // (never when negative), so their reply comes as late as that at least; "none-at-once": the
    // answer is that there are none, at once, within the call.
    if (const char* late = std::getenv("RUVO_REPLAY_GOLDEN_FRAMES")) {
        const bool noneAtOnce = std::string(late) == "none-at-once";
        const int frames = std::atoi(late);
        auto ask = ArenaMatchHooks::LoadGoldenCrateSettings;
        ArenaMatchHooks::LoadGoldenCrateSettings = [ask, frames, noneAtOnce](const std::string& matchType, bool tournament) {
            if (noneAtOnce) return Engine::Promise<void>::Resolved();
            Engine::Promise<void> settled;
            if (frames < 0) return settled;
            Pemrik::Utils::PromiseUtils::WaitFrames(frames)
                .Then([ask, matchType, tournament, settled]() mutable {
                    ask(matchType, tournament)
                        .Then([settled]() mutable { settled.Resolve(); },
                              [settled](const Engine::Error& e) mutable { settled.Reject(e); })
                        .Done();
                })
                .Done();
            return settled;
        };
    }
    nlohmann::json crates;
    OnFightStarted = [this, secondConfiguration, &crates] {
        crates = CratesNow();
        if (secondConfiguration)
            backend->Post("/__test/link/initialize_game", {{"config", BotsOnlyConfig("coin_rush", 3, 6)}});
    };
    const MatchRun run = RunMatch(WithSettingsRow(BotsOnlyConfig(c.MatchType, std::atoi(seed), 4), c.SettingsRow), 1200.0);
    ASSERT_TRUE(run.Ended);
    if (secondConfiguration) {
        ASSERT_TRUE(log.Contains("Got match configuration, but there is already a configuration registerd"));
    }
    nlohmann::json json = ToJson(run);
    json["crates"] = crates;
    std::ofstream(out) << json.dump();
}

// Runs one leg in a child process (this test program, filtered to the leg) and answers its run
// (null when the leg failed; the failure and the leg's log are reported).
nlohmann::json RunLeg(size_t which, int seed, const std::string& dir, int leg, const std::string& environment) {
    // /proc/self/exe in the shell names the shell: the test program's own path goes instead.
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return {};
    const std::string program(self, static_cast<size_t>(n));
    const std::string out = dir + "/leg-" + std::to_string(which) + "-" + std::to_string(leg) + "-seed-" +
                            std::to_string(seed) + ".json";
    const std::string command = environment + " RUVO_REPLAY_CASE=" + std::to_string(which) + " RUVO_REPLAY_SEED=" + std::to_string(seed) +
                                " RUVO_REPLAY_OUT=" + out + " " + program +
                                " --gtest_also_run_disabled_tests --gtest_filter=ReplayLeg.DISABLED_Run > " + out +
                                ".log 2>&1";
    if (std::system(command.c_str()) != 0) {
        std::ifstream log(out + ".log");
        std::stringstream text;
        text << log.rdbuf();
        ADD_FAILURE() << ReplayCases[which].MatchType << " replay leg of seed " << seed << " failed:\n"
                      << text.str().substr(0, 4000);
        return {};
    }
    std::ifstream in(out);
    return nlohmann::json::parse(in, nullptr, false);
}

// The first frame at which two runs' samples differ, or -1.
long FirstDifferingFrame(const nlohmann::json& a, const nlohmann::json& b) {
    const size_t frames = std::min(a.size(), b.size());
    for (size_t i = 0; i < frames; ++i)
        if (a[i] != b[i]) return static_cast<long>(i);
    return a.size() == b.size() ? -1 : static_cast<long>(frames);
}

// Two runs of one seed are the same match to the bit: every bot at the same position on every
// frame of the fight, the same end, ranks and results records. The legs start at different
// moments of their processes (the start-up and the backend's replies follow real I/O), which is
// what the match's timeline must not depend on. Another seed plays another match.
class ReplayMatch : public ::testing::TestWithParam<size_t> {};

TEST_P(ReplayMatch, SameSeedSameMatchOtherSeedOtherMatch) {
    const size_t which = GetParam();
    Engine::Testing::TempDir dir;
    // The three legs run side by side: each has its own process and dev backend.
    auto first = std::async(std::launch::async, RunLeg, which, 11, dir.Str(), 1, std::string());
    auto second = std::async(std::launch::async, RunLeg, which, 11, dir.Str(), 2, std::string());
    auto other = std::async(std::launch::async, RunLeg, which, 12, dir.Str(), 3, std::string());
    const nlohmann::json a = first.get(), b = second.get(), c = other.get();
    ASSERT_TRUE(a.is_object() && b.is_object() && c.is_object());
    ASSERT_TRUE(a["ended"].get<bool>());
    ASSERT_FALSE(a["samples"].empty());
    const long differs = FirstDifferingFrame(a["samples"], b["samples"]);
    EXPECT_EQ(differs, -1) << "first differing frame of " << a["samples"].size() << ": "
                           << (differs >= 0 && static_cast<size_t>(differs) < a["samples"].size() ? a["samples"][differs].dump() : "")
                           << " vs "
                           << (differs >= 0 && static_cast<size_t>(differs) < b["samples"].size() ? b["samples"][differs].dump() : "");
    EXPECT_EQ(a["fightFrames"], b["fightFrames"]);
    EXPECT_EQ(a["ranks"], b["ranks"]);
    ASSERT_FALSE(a["results"].empty());
    EXPECT_EQ(a["results"], b["results"]);
    EXPECT_NE(a["samples"], c["samples"]);
}

// A configuration that arrives while the match fights is refused and changes nothing: the
// match plays exactly as the same seed plays without it.
TEST(ReplayMatchWithASecondConfiguration, TheMatchPlaysAsWithoutIt) {
    Engine::Testing::TempDir dir;
    auto plain = std::async(std::launch::async, RunLeg, 0, 11, dir.Str(), 1, std::string());
    auto disturbed = std::async(std::launch::async, RunLeg, 0, 11, dir.Str(), 2, std::string("RUVO_REPLAY_SECOND_CONFIG=1"));
    const nlohmann::json a = plain.get(), b = disturbed.get();
    ASSERT_TRUE(a.is_object() && b.is_object());
    ASSERT_TRUE(b["ended"].get<bool>());
    EXPECT_EQ(FirstDifferingFrame(a["samples"], b["samples"]), -1);
    EXPECT_EQ(a["fightFrames"], b["fightFrames"]);
    EXPECT_EQ(a["ranks"], b["ranks"]);
    ASSERT_FALSE(b["results"].empty());
    EXPECT_EQ(a["results"], b["results"]);
}

// The golden-crate settings arrive at different moments (their request goes out 0, 1, 6 or 45
// frames late: the frames a reply takes follow real I/O) and the match is the same to the bit,
// golden crates included. Settings that never come (the match goes on at the deadline), and an
// answer of none within the request's own call, give the match of a backend without settings for
// the match type.
TEST(ReplayMatchWithGoldenCrates, TheMomentTheSettingsArriveChangesNothing) {
    Engine::Testing::TempDir dir;
    const std::string golden = "RUVO_REPLAY_GOLDEN=1 RUVO_REPLAY_GOLDEN_FRAMES=";
    const int lateBy[] = {0, 1, 6, 45};
    std::vector<std::future<nlohmann::json>> legs;
    for (size_t i = 0; i < std::size(lateBy); ++i)
        legs.push_back(std::async(std::launch::async, RunLeg, 0, 11, dir.Str(), static_cast<int>(i + 1),
                                  golden + std::to_string(lateBy[i])));
    auto never = std::async(std::launch::async, RunLeg, 0, 11, dir.Str(), 10, golden + "-1");
    auto none = std::async(std::launch::async, RunLeg, 0, 11, dir.Str(), 11, std::string());
    auto noneAtOnce = std::async(std::launch::async, RunLeg, 0, 11, dir.Str(), 12, golden + "none-at-once");
    std::vector<nlohmann::json> runs;
    for (auto& leg : legs) runs.push_back(leg.get());
    const nlohmann::json withoutReply = never.get(), withoutSettings = none.get(), answeredAtOnce = noneAtOnce.get();
    for (const auto& run : runs) ASSERT_TRUE(run.is_object());
    ASSERT_TRUE(withoutReply.is_object() && withoutSettings.is_object() && answeredAtOnce.is_object());

    const nlohmann::json& first = runs.front();
    ASSERT_TRUE(first["ended"].get<bool>());
    auto goldenCrates = [](const nlohmann::json& run) {
        int n = 0;
        for (const auto& crate : run["crates"])
            if (crate[1] == static_cast<int>(Ruvo::Match::Data::ArenaCrateType::Golden)) ++n;
        return n;
    };
    EXPECT_EQ(goldenCrates(first), 3);
    for (size_t i = 1; i < runs.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "asked " << lateBy[i] << " frames late");
        EXPECT_EQ(runs[i]["crates"], first["crates"]);
        EXPECT_EQ(FirstDifferingFrame(runs[i]["samples"], first["samples"]), -1);
        EXPECT_EQ(runs[i]["fightFrames"], first["fightFrames"]);
        EXPECT_EQ(runs[i]["ranks"], first["ranks"]);
        EXPECT_EQ(runs[i]["results"], first["results"]);
    }
    EXPECT_EQ(goldenCrates(withoutSettings), 0);
    for (const auto* run : {&withoutReply, &answeredAtOnce}) {
        SCOPED_TRACE(run == &withoutReply ? "no reply" : "none, answered at once");
        EXPECT_EQ((*run)["crates"], withoutSettings["crates"]);
        EXPECT_EQ(FirstDifferingFrame((*run)["samples"], withoutSettings["samples"]), -1);
        EXPECT_EQ((*run)["ranks"], withoutSettings["ranks"]);
        EXPECT_EQ((*run)["results"], withoutSettings["results"]);
    }
}

INSTANTIATE_TEST_SUITE_P(MatchTypes, ReplayMatch, ::testing::Range<size_t>(0, std::size(ReplayCases)),
                         [](const auto& info) { return std::string(ReplayCases[info.param].MatchType); });

}  // namespace
}  // namespace Ruvo::Testing
