// What a hostile or broken client can send a match server through a real connection
// (loopback UDP, manual clock): forged events of the server's own, movement inputs
// beyond their range, and packets that are not packets. Each is dropped or bounded
// where the server receives it; the connection and everything after it go on.
#include <sys/socket.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "match/net/schema/PlayerMovementCommand.h"
#include "match/net/schema/ReplicatedStates.h"
#include "tests/match/net/schema/SchemaTestSupport.h"

namespace Ruvo::Match::Net {
namespace {

using namespace Testing;

struct EventType {
    uint16_t type;
    const char* name;
    SenderRule sender;
};

std::vector<EventType> AllEventTypes() {
    std::vector<EventType> all;
#define RUVO_TEST_EVENT_TYPE(Class, List) all.push_back({Class::Type, #Class, Class::Sender});
    RUVO_NET_ALL_EVENTS(RUVO_TEST_EVENT_TYPE)
#undef RUVO_TEST_EVENT_TYPE
    return all;
}

// One event message of `type` with every value at its default, as a client could
// write it by hand whatever the sender rule says.
std::vector<uint8_t> ForgedMessage(uint16_t type, GlobalTarget target) {
    EventPtr event = TakeEvent(*NetworkSchema::Shared()->FindEvent(type), nullptr);
    event->SetRouting(target, 0, Reliability::ReliableOrdered);
    BitWriter out(WriteContext{WritePurpose::Event, nullptr});
    Messages::WriteEvent(out, *event, Tokens());
    Messages::WriteKind(out, Wire::Message::End);
    return std::vector<uint8_t>(out.Span().begin(), out.Span().end());
}

// The server executes the controller's movement commands and records their moves.
class MoveRecorder : public IEntityBehaviour {
public:
    std::vector<glm::vec3> script;
    size_t made = 0;
    std::vector<glm::vec3> executed;

    void SimulateController(NetEntity& entity) override {
        if (made >= script.size()) return;
        CommandPtr command = PlayerMovementCommand::Create(entity);
        PlayerMovementCommand::Input(*command).SetMove(script[made++]);
        entity.QueueInput(command);
    }
    void ExecuteCommand(NetEntity& entity, NetCommand& command, bool resetState) override {
        if (resetState || !PlayerMovementCommand::Is(command)) return;
        if (entity.IsOwner()) executed.push_back(PlayerMovementCommand::Input(command).GetMove());
    }
};

class BadInput : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(rig.Start({"secret-a", "secret-b"})); }
    NetworkLayer& Client(size_t i) { return *rig.clients[i]; }
    // A ready event from client 0 reaches the server: the connection still works.
    void ExpectStillServed() {
        const size_t before = rig.serverEvents.Count(PlayerReadyForMatchEvent::Type);
        PlayerReadyForMatchEvent::Create(Client(0), GlobalTarget::OnlyServer).Send(Client(0));
        EXPECT_TRUE(rig.StepUntil([&] { return rig.serverEvents.Count(PlayerReadyForMatchEvent::Type) == before + 1; }));
        EXPECT_TRUE(Client(0).IsConnected());
        EXPECT_EQ(rig.server->Connections().size(), 2u);
    }

    Engine::ScopedLogCapture log;
    MoveRecorder serverMover, clientMover;  // outlive the layers that call them
    SchemaLoopback rig;
};

TEST_F(BadInput, EveryEventAClientMayNotSendIsDroppedUnrelayedAndTheConnectionGoesOn) {
    size_t forged = 0;
    for (const EventType& e : AllEventTypes()) {
        if (e.sender == SenderRule::OnlyClients) continue;
        for (GlobalTarget target : {GlobalTarget::OnlyServer, GlobalTarget::Everyone, GlobalTarget::AllClients}) {
            auto bytes = ForgedMessage(e.type, target);
            Client(0).SendRawForTesting(*Client(0).ServerConnection(), Wire::ReliableChannel, bytes);
            ++forged;
        }
    }
    ASSERT_GT(forged, 0u);
    ExpectStillServed();
    rig.Steps(5);
    // Only the ready event reached the server's listeners, nothing reached the other client.
    ASSERT_EQ(rig.serverEvents.records.size(), 1u) << rig.serverEvents.records[0].text;
    EXPECT_EQ(rig.clientEvents[1]->records.size(), 0u);
    EXPECT_EQ(rig.server->Stats().droppedEvents, forged);
}

TEST_F(BadInput, MovementInputsAreKeptOnTheGroundAtMostUnitLengthAndNonFiniteOnesNeverRun) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        glm::vec3 sent;
        bool runs;
        glm::vec3 executed;
    };
    const Case cases[] = {
        {{0.5f, 0.0f, -0.25f}, true, {0.5f, 0.0f, -0.25f}},   // inside the unit disc: as sent
        {{3.0f, 0.0f, 4.0f}, true, {0.6f, 0.0f, 0.8f}},        // beyond: scaled back to the rim
        {{1e30f, 0.0f, -1e30f}, true, {0.70710677f, 0.0f, -0.70710677f}},  // its float square overflows
        {{FLT_MAX, 0.0f, 0.0f}, true, {1.0f, 0.0f, 0.0f}},
        {{0.0f, 0.0f, -1.0f}, true, {0.0f, 0.0f, -1.0f}},
        {{nan, 0.0f, 0.0f}, false, {}},
        {{0.0f, 0.0f, -inf}, false, {}},
        {{inf, 0.0f, inf}, false, {}},
        {{0.0f, 0.0f, 0.0f}, true, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) clientMover.script.push_back(c.sent);
    rig.server->SetEntitySetup(IPlayer::Template, [&](NetEntity& e) { e.AddBehaviour(&serverMover); });
    Client(0).SetEntitySetup(IPlayer::Template, [&](NetEntity& e) { e.AddBehaviour(&clientMover); });
    NetEntity& player = rig.server->Instantiate(IPlayer::Template, std::make_shared<PlayerConnectionToken>(0, "p", ""));
    player.AssignControl(rig.ServerSideOf(0));

    std::vector<glm::vec3> expected;
    for (const Case& c : cases)
        if (c.runs) expected.push_back(c.executed);
    ASSERT_TRUE(rig.StepUntil([&] { return serverMover.executed.size() >= expected.size(); }));
    rig.Steps(10);
    ASSERT_EQ(serverMover.executed.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(serverMover.executed[i].x, expected[i].x, 1e-6f) << i;
        EXPECT_EQ(serverMover.executed[i].y, 0.0f) << i;
        EXPECT_NEAR(serverMover.executed[i].z, expected[i].z, 1e-6f) << i;
        EXPECT_LE(glm::length(serverMover.executed[i]), 1.0f + 1e-6f) << i;
    }
    EXPECT_GE(rig.server->Stats().droppedInputs, 3u);  // each refused input, as often as it was resent
    ExpectStillServed();
}

TEST_F(BadInput, PacketsThatDoNotDecodeAreDroppedOnEveryChannel) {
    std::mt19937 random(7);
    std::vector<std::vector<uint8_t>> packets = {
        {},                                     // empty
        {0xFF},                                 // one byte, an unknown message kind
        std::vector<uint8_t>(1400, 0xFF),       // larger than any packet the layer writes
        std::vector<uint8_t>(30000, 0x00),      // large, all zeros
    };
    for (int n : {3, 17, 90, 700}) {
        std::vector<uint8_t> noise(static_cast<size_t>(n));
        for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
        packets.push_back(std::move(noise));
    }
    // A real event message cut short at every length.
    const auto whole = ForgedMessage(PlayerAimedFireRequestEvent::Type, GlobalTarget::OnlyServer);
    for (size_t cut = 1; cut < whole.size(); ++cut) packets.emplace_back(whole.begin(), whole.begin() + cut);

    for (uint8_t channel : {Wire::ReliableChannel, Wire::StateChannel, Wire::CommandChannel})
        for (const auto& packet : packets) Client(0).SendRawForTesting(*Client(0).ServerConnection(), channel, packet);
    ExpectStillServed();
    EXPECT_GT(rig.server->Stats().malformedPackets, 0u);
    // A cut that still holds the whole event (only the end marker is lost) delivers it
    // whole; no cut delivers a part of one.
    Client(0).SendRawForTesting(*Client(0).ServerConnection(), Wire::ReliableChannel, whole);
    ASSERT_TRUE(rig.StepUntil([&] {
        return !rig.serverEvents.records.empty() &&
               rig.serverEvents.records.back().type == PlayerAimedFireRequestEvent::Type;
    }));
    const std::string wholeText = rig.serverEvents.records.back().text;
    for (const auto& record : rig.serverEvents.records) {
        if (record.type == PlayerAimedFireRequestEvent::Type) {
            EXPECT_EQ(record.text, wholeText);
        }
    }
}

TEST_F(BadInput, DatagramsFromAStrangerNeverReachTheMatch) {
    const int socketFd = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(socketFd, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(rig.server->LocalPort());
    ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    std::mt19937 random(11);
    for (int i = 0; i < 200; ++i) {
        std::vector<uint8_t> bytes(static_cast<size_t>(1 + random() % 1500));
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
        ::sendto(socketFd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
        if (i % 20 == 0) rig.Steps(1);
    }
    ::close(socketFd);
    rig.Steps(5);
    ExpectStillServed();
    EXPECT_EQ(rig.serverEvents.records.size(), 1u);
}

}  // namespace
}  // namespace Ruvo::Match::Net
