// A pad's bot weight: only while enabled and, when asked, on the searcher's surface.
#include "match/arena/teleporters/PlayerTeleporter.h"

#include <gtest/gtest.h>

#include "tests/match/arena/support/FakeArenaPlayer.h"
#include "tests/support/TestRuntime.h"

namespace Ruvo::Match {
namespace {

using Testing::FakeArenaPlayer;
using Testing::FakeBotBrain;

// Walks a table of cases on one pad with mask 2 and one searcher whose surface and genome weight
// change. A disabled pad weighs 0. Surface 1 shares no bit with mask 2, so it gives 0 when the
// match is forced and the full 40 when it is not. The negative case shows that the weight is
// passed on without being raised to 0.
TEST(PlayerTeleporterWeight, EnabledPadsOnTheSearchersSurfaceCarryTheGenomesWeight) {
    Engine::Testing::TestRuntime runtime;
    FakeBotBrain brain;
    auto* pad = Engine::GameObject::Create("Pad")->AddComponent<PlayerTeleporter>();
    pad->_authoritySurfaceLayerMask = 2u;
    FakeArenaPlayer* searcher = FakeArenaPlayer::Make(1, {0, 0, 0});
    searcher->brain = &brain;
    struct Case {
        bool enabled;
        uint32_t searcherSurface;
        bool force;
        float genomWeight, weight;
    };
    for (const Case c : {Case{false, 2u, false, 40.0f, 0.0f}, Case{true, 2u, true, 40.0f, 40.0f},
                         Case{true, 1u, true, 40.0f, 0.0f}, Case{true, 1u, false, 40.0f, 40.0f},
                         Case{true, 2u, false, -5.0f, -5.0f}}) {
        pad->_enabled = c.enabled;
        searcher->surface = c.searcherSurface;
        brain.genom.Teleporter.Weight = c.genomWeight;
        EXPECT_FLOAT_EQ(pad->GetAIWeight(*searcher, false, c.force), c.weight)
            << c.enabled << " surface " << c.searcherSurface << " force " << c.force;
    }
    // With no brain there is no genome to read a weight from, so even an enabled pad gives 0.
    searcher->brain = nullptr;  // a human
    pad->_enabled = true;
    EXPECT_FLOAT_EQ(pad->GetAIWeight(*searcher, false, false), 0.0f);
}

}  // namespace
}  // namespace Ruvo::Match
