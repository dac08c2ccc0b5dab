// The replication priority by distance to the connection's player, and the hook it fills on
// the layer's entity.
#include "match/net/connection/PriorityByDistance.h"

#include <gtest/gtest.h>

#include "engine/netcode/Connection.h"
#include "tests/match/core/MatchDoubles.h"
#include "tests/support/TestRuntime.h"

namespace {

// Fills the owner reference a Connection needs; its disconnect does nothing.
class NoOwner : public Engine::Net::IConnectionOwner {
public:
    void DisconnectConnection(Engine::Net::Connection&, Engine::Net::DisconnectReason) override {}
};

class PriorityByDistanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* entityObject = Engine::GameObject::Create("Entity");
        entityObject->GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
        priority = entityObject->AddComponent<PriorityByDistance>();
        auto* playerObject = Engine::GameObject::Create("Viewer");
        player = playerObject->AddComponent<Ruvo::Testing::FakePlayer>();
    }
    Engine::Testing::TestRuntime rt;
    // Declared before the connection, which refers to it, so it is built first and destroyed last.
    NoOwner owner;
    Engine::Net::Connection connection{1, owner, Engine::Net::Endpoint{"127.0.0.1", 1}};
    PriorityByDistance* priority = nullptr;
    Ruvo::Testing::FakePlayer* player = nullptr;
};

}  // namespace

TEST_F(PriorityByDistanceTest, NearerPlayersGetHigherPriorityAndNoLivingPlayerCountsAsDistanceZero) {
    struct Case {
        const char* what;
        bool bind, alive;
        glm::vec3 at;
        int distance;
    };
    // The entity stands at (10, 0, 0), so the second case is offset by (3, 0, 4), which is 5 away,
    // and the third by 7.6, which rounds to 8. The other two would measure 10 and 490 if the
    // player counted; both must give 0 instead.
    const Case cases[] = {
        {"no user data", false, true, {0, 0, 0}, 0},
        {"3-4-5 away", true, true, {13.0f, 0.0f, 4.0f}, 5},
        {"rounded to nearest", true, true, {10.0f, 0.0f, 7.6f}, 8},
        {"dead", true, false, {500.0f, 0.0f, 0.0f}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so that a player bound by an earlier one cannot carry over.
        connection.UserData.reset();
        if (c.bind) connection.UserData = static_cast<Ruvo::Match::IPlayer*>(player);
        player->alive = c.alive;
        player->GetTransform().SetPosition(c.at);
        EXPECT_EQ(priority->CalcDistanceTo(&connection), c.distance);
        // At distance 5 an event gets 1000 - 5 = 995, and a state with 3 as its second argument
        // gets 3 - 5 + 1000 = 998. Distance 0 therefore yields the highest value, so a viewer
        // without a living player is not put last.
        EXPECT_FLOAT_EQ(priority->CalculateEventPriority(&connection, nullptr), 1000.0f - c.distance);
        EXPECT_FLOAT_EQ(priority->CalculateStatePriority(&connection, 3), 3.0f - c.distance + 1000.0f);
    }
    // A null connection is accepted too and counts as distance 0.
    EXPECT_EQ(priority->CalcDistanceTo(nullptr), 0);
    EXPECT_TRUE(priority->Always());
}
