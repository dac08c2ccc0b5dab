// The dev backend pushes numbered events while it drops the lobby socket at random moments;
// the client handles every event exactly once, in order. RUVO_SOAK_EVENTS (default 1000),
// RUVO_SOAK_DROPS (default 50) and RUVO_SOAK_SECONDS (real-time bound, default 40) set it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/backend/lobby/LobbyFixture.h"

using namespace Harlo::Quindle;
using namespace Harlo::Quindle::Lobby;
using nlohmann::json;

namespace {

struct SoakTick : BaseQuindleLobbyEvent {
    SoakTick() : BaseQuindleLobbyEvent("soak_tick") {}
    int i = -1;
    static inline std::vector<int> handled;
    void Handle() override { handled.push_back(i); }
    QUINDLE_FIELDS(SoakTick, i)
};

int EnvInt(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

class LobbySoakTest : public Testing::LobbyFixture {};

}  // namespace

TEST_F(LobbySoakTest, EveryEventIsHandledExactlyOnceInOrderAcrossRandomDrops) {
    const int count = EnvInt("RUVO_SOAK_EVENTS", 1000);
    const int drops = EnvInt("RUVO_SOAK_DROPS", 50);
    const double limit = std::min(EnvInt("RUVO_SOAK_SECONDS", 40), 50);
    SoakTick::handled.clear();
    QuindleLobbyClient::RegisterQuindleEvent<SoakTick>();
    ConnectAndAuthenticate();
    backend->Post("/__test/lobby/soak",
                  {{"id", AccountId()}, {"count", count}, {"drops", drops}, {"intervalMs", 3}, {"seed", 7}});
    // Frames of 0.1 s: the 3 s gap re-request and the 5 s poll come round quickly.
    ASSERT_TRUE(Until([&] { return static_cast<int>(SoakTick::handled.size()) >= count; }, 0.1, limit))
        << "handled " << SoakTick::handled.size() << " of " << count << ", backend "
        << backend->Get("/__test/lobby/soak").dump();
    Advance(1.0, 0.1);  // nothing more arrives
    const json soak = backend->Get("/__test/lobby/soak");
    EXPECT_TRUE(soak["done"].get<bool>());
    EXPECT_GE(soak["drops"].get<int>(), drops);
    ASSERT_EQ(static_cast<int>(SoakTick::handled.size()), count);
    for (int i = 0; i < count; ++i) ASSERT_EQ(SoakTick::handled[i], i) << "at " << i;
    // Re-authentications only: the numbering went on.
    EXPECT_EQ(ReceivedNames({"auth"}).size(), 1u);
}
