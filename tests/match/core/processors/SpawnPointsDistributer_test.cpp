// The spawn point set-up waits on the persistent runner for the processor and its arena; the
// wait must end with its distributer, or the next match's arena wakes it on a freed one.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Routine.h"
#include "match/core/MatchService.h"
#include "match/core/processors/SpawnPointsDistributer.h"
#include "tests/support/TestRuntime.h"

TEST(SpawnPointsDistributerTest, AWaitingSetUpEndsWithItsDistributer) {
    Engine::Testing::TestRuntime rt;
    Ruvo::Match::MatchService::ResetForTesting();  // no match: the processor is never ready
    const size_t before = Engine::Routines::RunningCount();
    auto distributer = std::make_unique<Ruvo::Match::SpawnPointsDistributer>();
    distributer->Initialize();
    rt.StepFrames(3);
    EXPECT_EQ(Engine::Routines::RunningCount(), before + 1);
    EXPECT_FALSE(distributer->IsReady());
    distributer.reset();
    rt.StepFrames(2);
    EXPECT_EQ(Engine::Routines::RunningCount(), before);
}
