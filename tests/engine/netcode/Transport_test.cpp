// The transport's own counters, measured at the sockets (no link simulator needed).
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/netcode/NetTestSupport.h"

namespace Engine::Net {
namespace {

using namespace Testing;

TEST(Transport, TheLargestDatagramIsMeasuredAtTheReceivingSocket) {
    ScopedLogCapture log;
    LoopbackRig rig;
    ASSERT_TRUE(rig.StartServer());
    NetworkLayer& client = rig.AddClient();  // a plain socket: no simulator in between
    ASSERT_TRUE(rig.ConnectAll({"secret-0"}));
    size_t afterHandshake = client.Stats().largestDatagramReceived;
    EXPECT_GT(afterHandshake, 0u);
    EXPECT_LT(afterHandshake, 200u);

    auto big = rig.server->CreateEvent(Ids::ServerNews, GlobalTarget::AllClients);
    big->SetString(0, std::string(5000, 'x'));
    rig.server->Send(std::move(big));
    ASSERT_TRUE(rig.StepUntil([&] { return rig.clientEvents[0]->CountEvents(Ids::ServerNews) == 1; }));
    EXPECT_GT(client.Stats().largestDatagramReceived, 1000u);  // fragments of the event
    EXPECT_LE(client.Stats().largestDatagramReceived, Wire::MaxDatagram);
    EXPECT_EQ(client.Stats().largestDatagram, 0u);  // the simulator's figure, without one
    EXPECT_GT(rig.server->Stats().largestDatagramReceived, 0u);
    EXPECT_LT(rig.server->Stats().largestDatagramReceived, 200u);  // the client sent nothing large
}

}  // namespace
}  // namespace Engine::Net
