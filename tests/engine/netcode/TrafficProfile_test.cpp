// The server's traffic profile over a real loopback connection: each tick packet is the sum
// of the parts it is counted under, each property's bits go to its state and index, and each
// reliable message to its kind.
#include <numeric>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/netcode/NetTestSupport.h"

namespace Engine::Net {
namespace {

using namespace Testing;

constexpr size_t HPIndex = 2;
constexpr uint64_t MoverIndexBits = 4;  // wide enough for 0..8 (eight properties and the end)

uint64_t Bits(const std::map<std::string, TrafficCounter>& counters) {
    uint64_t bits = 0;
    for (const auto& [name, c] : counters) bits += c.bits;
    return bits;
}

TEST(TrafficProfile, SplitsTickAndReliablePacketsIntoTheirParts) {
    ScopedLogCapture quiet;
    NetSettings settings;
    settings.profileTraffic = true;
    LoopbackRig rig(settings);
    ASSERT_TRUE(rig.StartServer());
    rig.AddClient();
    ASSERT_TRUE(rig.ConnectAll({"secret-0"}));
    NetEntity& mover = rig.server->Instantiate(Ids::MoverTemplate);
    rig.Steps(3);
    for (int i = 0; i < 10; ++i) {
        mover.State().SetInt(HPIndex, 100 + i);
        rig.Step();
    }
    rig.server->Send(rig.server->CreateEvent(Ids::ServerNews, GlobalTarget::AllClients));
    rig.Steps(3);
    ASSERT_EQ(rig.clients[0]->FindEntity(mover.Id())->State().GetInt(HPIndex), 109);

    const TrafficProfile& t = rig.server->Traffic();
    const TrafficCounter& ticks = t.packets[Wire::StateChannel];
    ASSERT_GT(ticks.count, 16u);
    EXPECT_EQ(t.tickHeaders.count, ticks.count);
    EXPECT_EQ(t.tickHeaders.bits, ticks.count * (16 + 32 + 32));
    EXPECT_EQ(t.controlled.count, ticks.count);
    EXPECT_EQ(t.entityLists.count, ticks.count);
    // The HP went in ten tick packets: its index and its 16 bits each time, in one entry.
    const std::vector<TrafficCounter>& properties = t.properties.at("Mover");
    EXPECT_EQ(properties[HPIndex].count, 10u);
    EXPECT_EQ(properties[HPIndex].bits, 10u * (MoverIndexBits + 16));
    EXPECT_EQ(t.entityEntries.at("Mover").count, 10u);
    const uint64_t propertyBits = std::accumulate(properties.begin(), properties.end(), uint64_t{0},
                                                  [](uint64_t sum, const TrafficCounter& c) { return sum + c.bits; });
    EXPECT_EQ(propertyBits, properties[HPIndex].bits);
    // The parts make up each packet, but for the padding to whole bytes.
    const uint64_t parts =
        t.tickHeaders.bits + t.controlled.bits + t.entityLists.bits + Bits(t.entityEntries) + propertyBits;
    EXPECT_LE(parts, ticks.bits);
    EXPECT_LT(ticks.bits - parts, 8 * ticks.count);
    EXPECT_EQ(t.sealBytes[Wire::StateChannel], ticks.count * Wire::SealOverhead);

    EXPECT_EQ(t.reliable.at("create Mover").count, 1u);
    EXPECT_EQ(t.reliable.at("event ServerNews").count, 1u);
    EXPECT_EQ(t.sealBytes[Wire::ReliableChannel], t.packets[Wire::ReliableChannel].count * (Wire::SealOverhead + 1));
    EXPECT_LE(Bits(t.reliable), t.packets[Wire::ReliableChannel].bits);

    // Off unless asked for: the client counted nothing.
    EXPECT_EQ(rig.clients[0]->Traffic().packets[Wire::CommandChannel].count, 0u);
    EXPECT_TRUE(rig.clients[0]->Traffic().reliable.empty());
}

}  // namespace
}  // namespace Engine::Net
