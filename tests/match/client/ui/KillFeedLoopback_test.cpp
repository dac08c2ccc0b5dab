// The authority's player-killed events over the engine's real network layers on loopback reach
// the client's kill feed in the order they were sent, with their names and players.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/netcode/NetworkLayer.h"
#include "match/client/ui/InMatchAnnouncementsManager.h"
#include "match/client/ui/MatchUITemplates.h"
#include "match/net/schema/CombatEvents.h"
#include "match/net/schema/NetworkSchema.h"
#include "match/net/schema/NetworkTokenRegistrer.h"
#include "match/net/schema/ProtocolTokens.h"
#include "match/net/schema/SchemaEvent.h"
#include "tests/match/client/support/FakeMatchClientView.h"
#include "tests/support/TestRuntime.h"

using namespace Ruvo::Match;
using Engine::Net::NetworkLayer;

// Sends three kills in one go from a server layer to a client layer and collects the banners the
// feed shows while both are stepped. The feed is the client's listener, so nothing calls
// PlayerKilled by hand.
TEST(KillFeedLoopback, TheAuthoritysKillsFillTheFeedInOrder) {
    Engine::Testing::TestRuntime rt;
    Engine::ScopedLogCapture quiet;
    Testing::FakeMatchClientView view;
    view.basicAssets = true;
    RegisterMatchUITemplates();
    Engine::Net::NetSettings settings;
    // Both layers read the runtime's clock, so the rt.Step in `step` moves time for the server and
    // the client alike.
    settings.clock = &rt.clock;
    NetworkLayer server(Net::NetworkSchema::Shared(), settings);
    Net::NetworkTokenRegistrer::RegisterTokens(server.Tokens());
    server.SetAcceptedSecrets({"s0"});
    // Port 0 lets the system choose a free one, so the client can only ask for LocalPort after
    // this has succeeded.
    ASSERT_TRUE(server.StartServer(0, "Match", "127.0.0.1"));
    NetworkLayer client(Net::NetworkSchema::Shared(), settings);
    Net::NetworkTokenRegistrer::RegisterTokens(client.Tokens());
    auto* feed = Engine::GameObject::Create("Feed")->AddComponent<InMatchAnnouncementsManager>();
    feed->_announcementTemplate = InMatchAnnouncementTemplateName;
    client.AddListener(feed);
    client.StartClient();
    client.Connect(Engine::Net::Endpoint{"127.0.0.1", server.LocalPort()},
                   std::make_shared<PlayerConnectionToken>(0, "human", "s0"));
    // The server takes its input first and the world steps inside its tick; the client reads after
    // the tick has ended.
    auto step = [&] {
        server.Poll();
        server.BeginTick();
        rt.Step(1.0 / 30.0);
        server.EndTick();
        client.Poll();
        client.Tick();
    };
    // Up to 120 steps of 1/30 s give the connection 4 s of game time.
    for (int i = 0; i < 120 && !client.IsConnected(); ++i) step();
    ASSERT_TRUE(client.IsConnected());

    const std::pair<const char*, const char*> kills[] = {{"Ana", "Bo"}, {"", "Cy"}, {"Di", "Ed"}};
    for (const auto& [killer, dead] : kills) {
        auto event = Net::PlayerKilledEvent::Create(server, Engine::Net::GlobalTarget::Everyone);
        event->SetKillerName(killer);
        event->SetDeadName(dead);
        // The kill with no killer name also gets no ruvan and the id 0, and the feed is expected
        // to name it "Storm".
        event->SetKillerRuvanId(*killer ? "ruvan0" : "");
        event->SetDeadRuvanId("ruvan1");
        event->SetKillerPlayerId(*killer ? 1 : 0);
        event->SetDeadPlayerId(2);
        event.Send(server);
    }
    std::vector<std::string> shown;
    // 360 steps make 12 s, enough for three banners of 3 s one after another.
    for (int i = 0; i < 12 * 30; ++i) {
        step();
        for (auto* banner : feed->ActiveAnnouncements()) {
            const std::string line = banner->_killerAvatar.Get()->_name.Get()->GetText() + " > " +
                                     banner->_deadAvatar.Get()->_name.Get()->GetText();
            // Successive steps see the same banner, so a line is added only when it changes.
            if (shown.empty() || shown.back() != line) shown.push_back(line);
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Ana > Bo", "Storm > Cy", "Di > Ed"}));
    // The feed is taken off the client before the layers shut down.
    client.RemoveListener(feed);
    client.ShutdownImmediate();
    server.ShutdownImmediate();
}
