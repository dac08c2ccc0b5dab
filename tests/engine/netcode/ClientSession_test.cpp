// Commands with client prediction over a laggy, lossy loopback link.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/netcode/NetTestSupport.h"

namespace Engine::Net {
namespace {

using namespace Testing;

// Commands from this number on stand still, which lets server and client come to rest at one place
// and be compared.
constexpr uint32_t MovingCommands = 150;

glm::vec3 Script(uint32_t made) {
    if (made >= MovingCommands) return {0, 0, 0};
    float angle = static_cast<float>(made) * 0.07f;
    return {std::cos(angle), 3.0f, std::sin(angle)};  // y is ignored by the mover
}

class Prediction : public ::testing::Test {
protected:
    // Both setup callbacks are registered before the entity exists, so each side attaches its own
    // mover when its copy is created. The simulated link is set on the client's layer only.
    // Control goes to the sole connection, which exists only once ConnectAll has succeeded.
    void Start(bool runLatestOnly, const LinkSimulation& link) {
        rig.server->SetEntitySetup(Ids::MoverTemplate, [this, runLatestOnly](NetEntity& e) {
            serverMover.runLatestOnly = runLatestOnly;
            e.AddBehaviour(&serverMover);
        });
        ASSERT_TRUE(rig.StartServer());
        NetSettings settings;
        settings.simulation = link;
        NetworkLayer& client = rig.AddClient(settings);
        client.SetEntitySetup(Ids::MoverTemplate, [this](NetEntity& e) {
            clientMover.script = Script;
            e.AddBehaviour(&clientMover);
        });
        ASSERT_TRUE(rig.ConnectAll({"secret-0"}));
        entity = &rig.server->Instantiate(Ids::MoverTemplate);
        entity->AssignControl(*rig.server->Connections()[0]);
    }

    // Runs until the moving commands are all long confirmed (the later ones stand still).
    void RunToTheEnd() {
        rig.Steps(static_cast<int>(MovingCommands) + 30);
        // More than 160 executed commands means the server is past the last moving one; this also
        // holds when it skips some, since skipping only makes the count lag. The distance check
        // then waits for the client's position to settle on the server's.
        ASSERT_TRUE(rig.StepUntil(
            [&] {
                return serverMover.executed.size() > MovingCommands + 10 &&
                       glm::length(clientMover.position - serverMover.position) < 1e-6f;
            },
            600));
    }

    // Declared before the rig so that it also captures what is logged while the rig is built and
    // torn down.
    ScopedLogCapture log;
    LoopbackRig rig;
    MoverBehaviour serverMover;
    MoverBehaviour clientMover;
    NetEntity* entity = nullptr;
};

// A latency of 0.1 each way makes a round trip of 0.2, so several commands are predicted before
// the first result returns. The fixed seed keeps the pattern of losses the same between runs.
LinkSimulation BadLink() {
    LinkSimulation link;
    link.enabled = true;
    link.latencyUp = 0.1f;
    link.latencyDown = 0.1f;
    link.lossUp = 0.05f;
    link.lossDown = 0.05f;
    link.seed = 7;
    return link;
}

TEST_F(Prediction, APredictedMoverEndsWhereTheServerPutItAndNoInputIsLost) {
    Start(false, BadLink());
    RunToTheEnd();

    EXPECT_NEAR(clientMover.position.x, serverMover.position.x, 1e-4f);
    EXPECT_NEAR(clientMover.position.z, serverMover.position.z, 1e-4f);
    EXPECT_GT(glm::length(serverMover.position), 1.0f);  // it did move
    // Every command made arrived and ran exactly once, in order.
    ASSERT_GE(serverMover.executed.size(), static_cast<size_t>(MovingCommands));
    // Sequence numbers start at 1, so entry i must be i + 1. One check thus rules out gaps,
    // repeats and reordering, although packets were dropped on the way.
    for (size_t i = 0; i < serverMover.executed.size(); ++i) EXPECT_EQ(serverMover.executed[i], i + 1) << i;
    // Without real drops and at least one correction from the server, the agreement above would
    // prove little.
    EXPECT_GT(rig.clients[0]->Stats().simulatedDrops, 10u);
    EXPECT_FALSE(clientMover.resetTo.empty());
    // The replicated transform agrees too.
    EXPECT_NEAR(entity->State().GetTransform(P::Transform).position.x, serverMover.position.x, 1e-6f);
}

TEST_F(Prediction, ClientIsCorrectedOnlyWithResultsOfCommandsTheServerRan) {
    LinkSimulation link = BadLink();
    link.jitter = 0.05f;  // bursts: several commands arrive between two server ticks
    Start(true, link);
    RunToTheEnd();

    std::set<uint32_t> ran(serverMover.executed.begin(), serverMover.executed.end());
    EXPECT_LT(ran.size(), static_cast<size_t>(clientMover.made)) << "the server should have skipped some";
    // A command the server skipped has no result of its own, so a correction carrying its number
    // would rewind the client to a state that never existed.
    for (uint32_t sequence : clientMover.resetTo) EXPECT_TRUE(ran.count(sequence)) << sequence;
    EXPECT_NEAR(clientMover.position.x, serverMover.position.x, 1e-4f);
    EXPECT_NEAR(clientMover.position.z, serverMover.position.z, 1e-4f);
}

TEST_F(Prediction, ControllerTicksMakeOneCommandEachAndExecuteItAtOnce) {
    LinkSimulation none;
    Start(false, none);
    NetworkLayer& client = *rig.clients[0];
    // The entity may not have reached the client yet, so the lookup is tested before control is
    // asked for. Both are needed before a client tick makes a command.
    ASSERT_TRUE(rig.StepUntil([&] { return client.FindEntity(entity->Id()) && client.FindEntity(entity->Id())->HasControl(); }));
    uint32_t before = clientMover.made;
    glm::vec3 p0 = clientMover.position;
    // Only the client is ticked, with no server step in between, so the movement must come from
    // prediction. The script has to be within its first 150 commands here, or the mover would
    // stand still.
    client.BeginTick();  // the controller's tick: one command, predicted at once
    EXPECT_EQ(clientMover.made, before + 1);
    EXPECT_GT(glm::length(clientMover.position - p0), 0.0f);
    // Control was handed to the client, so queuing input on the server's copy is refused.
    EXPECT_THROW(entity->QueueInput(rig.server->CreateCommand(Ids::MoveCommand)), std::logic_error);
}

// Remembers where each command left the mover: on the server, and on the controller
// when it first predicted the command.
class PositionRecorder : public MoverBehaviour {
public:
    std::map<uint32_t, glm::vec3> at;
    void ExecuteCommand(NetEntity& entity, NetCommand& command, bool resetState) override {
        // The base class moves first, so the position stored is the one after the command. Resets
        // and replays are left out, because they would overwrite the first prediction with a
        // corrected one.
        MoverBehaviour::ExecuteCommand(entity, command, resetState);
        if (!resetState && command.IsFirstExecution()) at[command.Sequence()] = position;
    }
};

TEST(QuantisedCommands, TheControllerPredictsWithItsInputAsTheServerReadsIt) {
    ScopedLogCapture log;
    // Inputs are packed into 8 bits: the range from -1 to 1 is 2 wide, and 2 times 127.5 is 255,
    // the largest 8-bit value. An input such as cos(0.07) therefore comes back slightly changed,
    // and a client predicting with the unrounded value would drift from the server.
    LoopbackRig rig({}, MakeTestSchema(FloatEncoding::Packed(8, 1.0f, -1.0f, 1.0f, 127.5f, 1.0f / 127.5f)));
    PositionRecorder serverMover, clientMover;
    rig.server->SetEntitySetup(Ids::MoverTemplate, [&](NetEntity& e) { e.AddBehaviour(&serverMover); });
    ASSERT_TRUE(rig.StartServer());
    rig.AddClient().SetEntitySetup(Ids::MoverTemplate, [&](NetEntity& e) {
        clientMover.script = Script;
        e.AddBehaviour(&clientMover);
    });
    ASSERT_TRUE(rig.ConnectAll({"secret-0"}));
    NetEntity& entity = rig.server->Instantiate(Ids::MoverTemplate);
    entity.AssignControl(*rig.server->Connections()[0]);
    rig.Steps(120);

    ASSERT_GT(serverMover.at.size(), 60u);
    size_t compared = 0;
    // Goes through the server's commands and looks each up on the client, not the other way round,
    // since the client may have predicted commands that have not reached the server yet.
    for (const auto& [sequence, position] : serverMover.at) {
        auto predicted = clientMover.at.find(sequence);
        ASSERT_NE(predicted, clientMover.at.end()) << sequence;
        EXPECT_NEAR(predicted->second.x, position.x, 1e-5f) << sequence;
        EXPECT_NEAR(predicted->second.z, position.z, 1e-5f) << sequence;
        ++compared;
    }
    EXPECT_GT(compared, 60u);
}

}  // namespace
}  // namespace Engine::Net
