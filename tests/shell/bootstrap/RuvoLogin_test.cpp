// The game login's request body and the reply fields the start-up and the account read.
#include <gtest/gtest.h>

#include "contracts/services/PlatformServicesHooks.h"
#include "shell/bootstrap/RuvoLoginRequest.h"
#include "shell/bootstrap/RuvoLoginResponse.h"

namespace {

// The games service id becomes d_id only for a native sign-in whose id differs from the device's.
// The device id then moves to u_id. Otherwise d_id is the device id and u_id stays empty.
TEST(RuvoLoginRequestTest, TheIdentityFollowsTheSignInMethod) {
    struct Case {
        const char* name;
        RuvoLoginIdentity identity;
        std::string d_id, u_id;
    };
    const std::vector<Case> cases = {
        {"native", {true, "games-user"}, "games-user", "device-1"},
        {"local", {false, "games-user"}, "device-1", ""},
        {"native with the device's id", {true, "device-1"}, "device-1", ""},
    };
    std::string attributed;
    auto saved = PlatformServicesHooks::SetAttributionCustomerUserId;
    // The hook is global and this lambda refers to a local string, so the saved hook must be put
    // back before the test ends.
    PlatformServicesHooks::SetAttributionCustomerUserId = [&](const std::string& id) { attributed = id; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RuvoLoginRequest request = RuvoLoginRequest::Make(c.identity, "device-1", "1.2.3");
        const auto body = request.Body();
        // Comparing the dumped text checks the order of the keys as well as their values.
        EXPECT_EQ(body.dump(), nlohmann::ordered_json({{"device", "android"}, {"d_id", c.d_id}, {"u_id", c.u_id},
                                                       {"v", "1.2.3"}})
                                   .dump());
        // Attribution gets the same id as d_id, whichever one was chosen.
        EXPECT_EQ(attributed, c.d_id);
        EXPECT_EQ(request.GetUrl(), "/device_id_login");
    }
    PlatformServicesHooks::SetAttributionCustomerUserId = saved;
}

TEST(RuvoLoginResponseTest, ReadsTheStatusTheStartupFieldsAndTheVictories) {
    const auto reply = RuvoLoginResponse::FromText(R"({
        "id": "a1", "auth": "k", "status": 1002, "link": "http://store", "message": "Update", "reason": "old",
        "default_ruvan": "blaze", "unknown_key": 5,
        "game_types": [{"id": "battle_royale", "max_team_size": 3, "max_teams": 4}],
        "resources": {"match_victories": [{"name": "grab_time", "count": 7}, {"name": "grab_time", "count": 9}]}})");
    // Compared as a number, so the test shows that the code from the reply is kept as it came.
    EXPECT_EQ(static_cast<int>(reply.status), 1002);
    EXPECT_EQ(reply.link, "http://store");
    EXPECT_EQ(reply.message, "Update");
    EXPECT_EQ(reply.reason, "old");
    EXPECT_EQ(reply.default_ruvan, "blaze");
    ASSERT_EQ(reply.game_types.size(), 1u);
    EXPECT_EQ(reply.game_types[0].max_team_size, 3);
    EXPECT_EQ(reply.game_types[0].max_teams, 4);
    EXPECT_EQ(reply.GetMatchVictories("grab_time"), 7) << "the first entry of that name counts";
    EXPECT_EQ(reply.GetMatchVictories("battle_royale"), 0);
    // Body still gives access to the reply's document, here for a key not read through a field.
    EXPECT_EQ(reply.Body().at("id"), "a1");

    // Neither a missing victories array nor missing game types may make the parse fail; they read
    // as 0 and as an empty list.
    const auto bare = RuvoLoginResponse::FromText(R"({"status": 0, "resources": {}})");
    EXPECT_EQ(bare.GetMatchVictories("grab_time"), 0) << "no victories array";
    EXPECT_TRUE(bare.game_types.empty());
}

}  // namespace
