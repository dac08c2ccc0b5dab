#pragma once
// A manual wall clock and tournament records written as the backend sends them: times given as
// offsets in seconds from the reply's response_time, which sits at an epoch-seconds value so
// that 32-bit arithmetic would be visibly coarse.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "backend/codec/JsonRecord.h"
#include "engine/core/Time.h"
#include "meta/tournaments/TournamentDataUtils.h"
#include "tests/support/TestRuntime.h"

namespace Ruvo::Testing {

namespace T = Ruvo::OutOfMatch::Screens::Tournaments;

// The records alone, for fixtures that bring their own runtime.
struct TournamentRecords {
    static constexpr double ResponseTime = 1766880001.0;

    static nlohmann::json Tournament(const std::string& id, double startIn, double endIn, const std::string& status = "open",
                                     bool ticket = false) {
        nlohmann::json t = {{"id", id},
                            {"name", "T " + id},
                            {"image", "https://cdn.example.invalid/" + id + ".png"},
                            {"start", ResponseTime + startIn},
                            {"end", ResponseTime + endIn},
                            {"status", status},
                            {"participation_cost", 100},
                            {"match_counts", {{"coin_rush", 2}, {"battle_royale", 1}}},
                            {"match_type_rewards", {{"coin_rush", "https://cdn.example.invalid/m.png"}}},
                            {"assigned_prizes",
                             {{{"first_rank", 1}, {"last_rank", 3}, {"packages", {{{"image", "p.png"}, {"title", "Gold"}, {"details", "d"}}}}}}}};
        if (ticket) t["ticket"] = {{"id", "ticket-" + id}, {"diamonds", 0}, {"final_rank", 0}, {"kills", 0}};
        return t;
    }
    static T::TournamentListResponse Reply(const nlohmann::json& tournaments) {
        return Harlo::Quindle::Utils::JsonRecord::FromJson<T::TournamentListResponse>(
            nlohmann::json{{"status", 0}, {"tournaments", tournaments}, {"response_time", ResponseTime}},
            Harlo::Quindle::Utils::JsonMode::Socket);
    }
    static void Load(const nlohmann::json& tournaments) { T::TournamentDataUtils::ApplyTournamentList(Reply(tournaments)); }
};

class TournamentFixture : public ::testing::Test, public TournamentRecords {
protected:
    void Advance(double seconds) {
        rt.wallClock.Advance(std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::duration<double>(seconds)));
    }

    Engine::Testing::TestRuntime rt;
};

}  // namespace Ruvo::Testing
