// The player's authority operations called on a client-only process: each logs its own error
// line, word for word and nothing before it, and changes nothing.
#include <functional>

#include "match/players/PlayerLifeManager.h"
#include "match/players/PlayerPickupsManager.h"
#include "match/players/PlayerSpeedManager.h"
#include "match/players/PlayerSuperShotChargeManager.h"
#include "tests/match/players/PlayersFixture.h"
#include "tests/support/LogLines.h"

namespace Ruvo::Match::Testing {
namespace {

class WrongSideCallsTest : public PlayersFixture {
protected:
    void SetUp() override {
        // Set before the base SetUp runs, because that call builds the match and a later change
        // would come too late for it.
        environment = MatchEnvironment::ClientOnly;
        PlayersFixture::SetUp();
    }
};

TEST_F(WrongSideCallsTest, EachAuthorityOperationLogsItsLineAndDoesNothing) {
    AddCharacter({.maxHealth = 1000});
    Player& p = Spawn(0, 1);
    // Kept from before the calls, so that the comparison at the end shows whether the 10 damage
    // got through.
    const int hp = p.HP();
    struct Case {
        const char* line;
        std::function<void()> call;
    };
    // The first member is the exact text expected, odd spellings included. The lambdas hold `p` by
    // reference and run inside this test, while the player still exists.
    const Case cases[] = {
        {"Set team was called by the client, but why?", [&] { p.SetTeamId(2); }},
        {"Respawn called by client, but why?", [&] { p.AuthoritySetFutureRespawn(1.0f); }},
        {"TakeDamage called by client, but why?", [&] { p.LifeManager()->TakeDamage(Hit(10)); }},
        {"ActivateInvinsibility called by client, but why?", [&] { p.LifeManager()->ActivateInvincibility(); }},
        {"AddToBuffPickupsCount called by client, but why?", [&] { p.PickupsManager()->AddToBuffPickupsCount(1); }},
        {"FillSuperShotChargeBar called by client, but why?",
         [&] { p.SupershotChargeManager()->AuthorityFillSuperShotChargeBar(10); }},
        {"Called by client, but why?", [&] { p.SpeedManager()->AuthorityModifySpeed(2.0f, 5.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A fresh capture for each case keeps the errors of earlier calls out of the count.
        Engine::ScopedLogCapture log;
        c.call();
        EXPECT_TRUE(Engine::Testing::HasLine(log.Sink(), Engine::LogLevel::Error, c.line));
        // HasLine would also pass if the call logged further errors; the count of one rules that
        // out.
        EXPECT_EQ(log.Sink().Count(Engine::LogLevel::Error), 1u);
    }
    EXPECT_EQ(p.HP(), hp);
}

}  // namespace
}  // namespace Ruvo::Match::Testing
