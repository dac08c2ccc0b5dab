// The arena's managers on a client reach the match layer through the installed hosts. When a
// match scene goes (a reconnecting client loads the server's scene again) its match manager
// leaves first; the arena listeners that go after it must still come off the layer, or the
// layer calls freed listeners with the next event. Real loopback, manual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/netcode/FrameLoopDriver.h"
#include "engine/netcode/NetworkLayer.h"
#include "match/arena/ArenaHosts.h"
#include "match/arena/NetListenerRegistration.h"
#include "match/arena/teleporters/PlayerTeleportManager.h"
#include "match/composition/ArenaHostsInstall.h"
#include "match/core/MatchService.h"
#include "match/net/connection/MatchNetworkService.h"
#include "match/net/schema/MatchFlowEvents.h"
#include "match/net/schema/NetworkSchema.h"
#include "match/net/schema/NetworkTokenRegistrer.h"
#include "tests/support/TestRuntime.h"

namespace Ruvo::Testing {
namespace {

using Ruvo::Match::MatchService;
using Ruvo::Match::Networking::MatchNetworkService;

// Counts the connection data events the layer hands it.
class CountingListener : public Match::Net::GlobalEventListener {
public:
    int events = 0;
    using Match::Net::GlobalEventListener::OnEvent;
    void OnEvent(Match::Net::PlayerConnectionDataEvent&) override { ++events; }
};

CountingListener& MakeListener(const char* name) {
    return *Engine::GameObject::Create(name)->AddComponent<CountingListener>();
}

class ArenaHostsInstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        MatchService::ResetForTesting();
        MatchService::SetEnvironment(Match::MatchEnvironment::ClientOnly);
        Match::Composition::InstallArenaHosts();
        server = std::make_unique<Engine::Net::NetworkLayer>(Match::Net::NetworkSchema::Shared());
        server->AddListener(&serverTokens);
        server->SetAcceptedSecrets({"ARENA-HOSTS-SECRET"});
        // A scene name this client does not know: the client stays in its own scene.
        ASSERT_TRUE(server->StartServer(0, "NotRegisteredHere", "127.0.0.1"));
        serverDriver = std::make_unique<Engine::Net::FrameLoopDriver>(*server);
        service = MatchNetworkService::CreateNew();
        rt.Step();
        service->ConnectToRemoteServerInternal({"127.0.0.1", server->LocalPort(), "ARENA-HOSTS-SECRET"})
            .Catch([](const Engine::Error&) {});
        ASSERT_TRUE(rt.StepUntil([&] { return service->Layer() && service->Layer()->IsConnected(); }, 600));
        ASSERT_TRUE(rt.StepUntil([&] { return !server->Connections().empty(); }, 600));
        witness = &MakeListener("Witness");
        service->Layer()->AddListener(witness);
    }
    void TearDown() override {
        if (service && service->Layer()) service->Layer()->RemoveListener(witness);
        if (service) Engine::Destroy(&service->GetGameObject());
        rt.Step();
        serverDriver.reset();
        server->ShutdownImmediate();
        Match::ArenaHosts::Reset();
        MatchService::ResetForTesting();
    }
    // One event from the server to the client; steps until the witness has it.
    void SendEvent() {
        const int before = witness->events;
        auto event = Match::Net::PlayerConnectionDataEvent::Create(*server, *server->Connections().front());
        event->SetPlayerId(1);
        event.Send(*server);
        ASSERT_TRUE(rt.StepUntil([&] { return witness->events > before; }, 600));
    }

    Engine::Testing::TestRuntime rt;
    Engine::ScopedLogCapture log{false};
    Match::Net::NetworkTokenRegistrer serverTokens;
    std::unique_ptr<Engine::Net::NetworkLayer> server;
    std::unique_ptr<Engine::Net::FrameLoopDriver> serverDriver;
    MatchNetworkService* service = nullptr;
    CountingListener* witness = nullptr;  // stays on the layer throughout
};

TEST_F(ArenaHostsInstallTest, AnArenaListenerLeavesTheLayerWithItsObjectAfterTheMatchManagerHasGone) {
    // No match manager is registered: the scene's manager has already gone.
    ASSERT_EQ(MatchService::Manager(), nullptr);
    EXPECT_TRUE(Match::ArenaHosts::IsCurrentLayer(service->Layer()));

    // The listener outlives its registration here, so that a call it still gets is seen.
    CountingListener& arenaListener = MakeListener("ArenaListener");
    Engine::GameObject* holder = Engine::GameObject::Create("ArenaManager");
    holder->AddComponent<Match::NetListenerRegistration>()->Register(*service->Layer(), arenaListener);
    SendEvent();
    EXPECT_EQ(arenaListener.events, 1);

    Engine::Destroy(holder);
    rt.Step();
    SendEvent();
    EXPECT_EQ(arenaListener.events, 1) << "the listener stayed on the layer after its object went";
}

}  // namespace
}  // namespace Ruvo::Testing

namespace Ruvo::Testing {
namespace {

// A teleporter's landing spreads within its deviation and a surface link's yaw within a turn
// (the source's own float range spans the whole float range and once sent bots billions of
// metres away).
TEST(PlayerTeleportHost, LandingOffsetsStayWithinTheDeviationAndYawsWithinATurn) {
    auto host = Match::Composition::MakePlayerTeleportHost();
    for (const float deviation : {0.0f, 2.0f, 4.5f}) {
        float longest = 0.0f;
        for (int i = 0; i < 500; ++i) {
            const glm::vec3 offset = host->RandomOffset(deviation);
            ASSERT_EQ(offset.y, 0.0f);
            longest = std::max(longest, std::hypot(offset.x, offset.z));
        }
        EXPECT_LE(longest, deviation + 1e-4f);
        if (deviation > 0.0f) {
            EXPECT_GT(longest, deviation * 0.5f);
        }
    }
    for (int i = 0; i < 500; ++i) {
        const float yaw = host->RandomYawDegrees();
        ASSERT_GE(yaw, 0.0f);
        ASSERT_LE(yaw, 360.0f);
    }
}

}  // namespace
}  // namespace Ruvo::Testing
