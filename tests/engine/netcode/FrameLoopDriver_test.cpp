// The layer driven by the engine's frame loop on the test runtime's manual clock.
#include <gtest/gtest.h>

#include "engine/core/IdleWait.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/netcode/FrameLoopDriver.h"
#include "tests/engine/netcode/NetTestSupport.h"
#include "tests/support/TestRuntime.h"

namespace Engine::Net {
namespace {

using namespace Testing;

TEST(FrameLoopDriver, TicksAtTheFixedStepAndPollsEveryFrame) {
    ScopedLogCapture log;
    Engine::Testing::TestRuntime runtime;
    auto schema = MakeTestSchema();
    NetSettings settings;
    settings.clock = &runtime.clock;
    settings.tickRate = 20;
    NetworkLayer server(schema, settings);
    NetworkLayer client(schema, settings);
    Recorder serverEvents, clientEvents;
    server.AddListener(&serverEvents);
    client.AddListener(&clientEvents);
    FrameLoopDriver serverDriver(server);
    FrameLoopDriver clientDriver(client);
    EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 1.0f / 20.0f);

    WaitTargets idle;
    IdleWait::Collect(idle);
    EXPECT_TRUE(idle.Descriptors().empty());  // no host running yet
    server.SetAcceptedSecrets({"s"});
    ASSERT_TRUE(server.StartServer(0, "Match", "127.0.0.1"));
    ASSERT_TRUE(client.StartClient());
    // The idle wait between frames watches both hosts' sockets.
    IdleWait::Collect(idle);
    EXPECT_EQ(idle.Descriptors().size(), 2u);
    client.Connect(Endpoint{"127.0.0.1", server.LocalPort()}, std::make_shared<TestConnectToken>(0, "a", "s"));
    ASSERT_TRUE(runtime.StepUntil([&] { return client.IsConnected(); }, 120));

    uint32_t frame = server.ServerFrame();
    runtime.StepFrames(60);  // one second at 60 frames per second: 20 ticks
    EXPECT_EQ(server.ServerFrame() - frame, 20u);
    // I/O polls between frames (the idle wait's) add no tick.
    frame = server.ServerFrame();
    for (int i = 0; i < 60; ++i) {
        for (int k = 0; k < 5; ++k) FrameLoop::RunIoPoll();
        runtime.Step();
    }
    EXPECT_EQ(server.ServerFrame() - frame, 20u);
    EXPECT_TRUE(client.IsConnected());
    NetEntity& entity = server.Instantiate(Ids::MoverTemplate);
    entity.State().SetInt(P::HP, 321);
    ASSERT_TRUE(runtime.StepUntil([&] { return client.FindEntity(entity.Id()) != nullptr; }, 30));
    EXPECT_EQ(client.FindEntity(entity.Id())->State().GetInt(P::HP), 321);
}

}  // namespace
}  // namespace Engine::Net
