// Wrapping integers and the optional receipt checks a game installs on its event and
// command tables.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/netcode/PropertyCodec.h"
#include "tests/engine/netcode/NetTestSupport.h"

namespace Engine::Net {
namespace {

using namespace Testing;

TEST(WrappingInteger, ValuesOutsideTheRangeWrapInsteadOfStickingAtAnEnd) {
    // The last flag turns on wrapping. 0..9999 holds 10000 values, so that is the period: 12345 -
    // 10000 = 2345 and -1 + 10000 = 9999. In C++ -1 % 10000 is -1, so a bare remainder would leave
    // negatives outside the range.
    IntEncoding ids{14, 0, true, 0, 9999, true};
    // -1..50 holds 52 values, so 51 becomes 51 - 52 = -1 and 52 becomes 0: wrapping counts from
    // the minimum, not from zero.
    IntEncoding offset{6, 1, true, -1, 50, true};
    struct Case {
        const IntEncoding* encoding;
        int32_t in;
        int32_t expected;
    };
    const Case cases[] = {
        {&ids, 0, 0},          {&ids, 9999, 9999},     {&ids, 10000, 0},  {&ids, 12345, 2345},
        {&ids, -1, 9999},      {&offset, -1, -1},      {&offset, 51, -1}, {&offset, 52, 0},
        {&ids, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max() % 10000},
    };
    for (const Case& c : cases) EXPECT_EQ(PropertyCodec::ClampInt(*c.encoding, c.in), c.expected) << c.in;

    PropertyDef def = PropertyDef::Integer("Id", 14, 0, 0, 9999).Wrapping();
    PropertyValue value;
    value.i = 20001;
    BitWriter out;
    TokenRegistry tokens;
    // No Clamp call comes first, so Write itself has to wrap: 20001 - 2 * 10000 = 1.
    PropertyCodec::Write(out, def, value, tokens);
    BitReader in(out.Span());
    PropertyValue back;
    ASSERT_TRUE(PropertyCodec::Read(in, def, back, tokens));
    EXPECT_EQ(back.i, 1);
}

class ReceiptChecks : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(rig.StartServer());
        rig.AddClient();
        ASSERT_TRUE(rig.ConnectAll({"secret-0"}));
    }
    // Valid only once SetUp has added the client.
    NetworkLayer& Client() { return *rig.clients[0]; }

    // Declared before rig, so it is destroyed after it and still exists while the rig is torn
    // down.
    ScopedLogCapture log;
    LoopbackRig rig;
};

TEST_F(ReceiptChecks, AnEventItsCheckRefusesReachesNoListenerAndIsCounted) {
    // The check gets the event by mutable reference before the listeners do: they see what it
    // writes, and returning false drops the event.
    rig.schema->FindEvent(Ids::ClientRequest)->receiveCheck = [](NetEvent& e) {
        if (e.GetInt(0) > 100) e.SetInt(0, 100);  // bounded in place
        return e.GetInt(0) >= 0;                 // negatives refused
    };
    // -5 is refused, 7 passes unchanged, and 5000 is cut to 100 and accepted.
    for (int32_t value : {-5, 7, 5000}) {
        auto request = Client().CreateEvent(Ids::ClientRequest, GlobalTarget::OnlyServer);
        request->SetInt(0, value);
        Client().Send(std::move(request));
    }
    rig.Steps(10);
    ASSERT_EQ(rig.serverEvents.CountEvents(Ids::ClientRequest), 2u);
    EXPECT_EQ(rig.serverEvents.events[0].number, 7);
    EXPECT_EQ(rig.serverEvents.events[1].number, 100);
    EXPECT_EQ(rig.server->Stats().droppedEvents, 1u);
}

TEST_F(ReceiptChecks, ACommandInputItsCheckRefusesIsNeverExecuted) {
    rig.schema->FindCommand(Ids::MoveCommand)->inputCheck = [](PropertyBlock& input) {
        glm::vec3 move = input.GetVector(0);
        return std::isfinite(move.x) && std::isfinite(move.z);
    };
    MoverBehaviour serverMover;
    MoverBehaviour clientMover;
    // The setups must be in place before Instantiate, or the entity would be created without its
    // behaviour.
    rig.server->SetEntitySetup(Ids::MoverTemplate, [&](NetEntity& e) { e.AddBehaviour(&serverMover); });
    Client().SetEntitySetup(Ids::MoverTemplate, [&](NetEntity& e) { e.AddBehaviour(&clientMover); });
    NetEntity& entity = rig.server->Instantiate(Ids::MoverTemplate);
    entity.AssignControl(*rig.server->FindConnection(Client().ServerConnection()->Id()));
    // The input made when made is 1 is the second one, so it would appear as 2 in executed if it
    // were run.
    clientMover.script = [](uint32_t made) {
        return made == 1 ? glm::vec3(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f) : glm::vec3(1.0f, 0.0f, 0.0f);
    };
    ASSERT_TRUE(rig.StepUntil([&] { return serverMover.executed.size() >= 3; }));
    clientMover.script = nullptr;
    rig.Steps(5);
    // NaN spreads through any sum, so a single executed NaN move would leave the position NaN for
    // good.
    EXPECT_TRUE(std::isfinite(serverMover.position.x));
    EXPECT_EQ(std::count(serverMover.executed.begin(), serverMover.executed.end(), 2u), 0);  // the NaN one
    // A lower bound, so the same input being dropped more than once passes too.
    EXPECT_GE(rig.server->Stats().droppedInputs, 1u);
}

}  // namespace
}  // namespace Engine::Net
