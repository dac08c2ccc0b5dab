// Every event of the schema through a real connection (server and clients on
// loopback UDP in this process, stepped on a manual clock), the sender rules at
// creation and the server's receipt checks.
#include <climits>
#include <cmath>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "match/net/schema/NetworkAssets.h"
#include "match/net/schema/PlayerMovementCommand.h"
#include "match/net/schema/ReplicatedStates.h"
#include "tests/match/net/schema/SchemaTestSupport.h"

namespace Ruvo::Match::Net {
namespace {

using namespace Testing;

// A representable value per axis: the top of a clamped range, a yaw for an
// unclamped packed angle, a plain value for a raw float, 0 where nothing is sent.
float Sample(const FloatEncoding& e) {
    // The order of the tests matters: an axis that is not sent has to be sorted out first, since
    // any sample other than 0 would differ from what arrives.
    if (e.bits == 0) return 0.0f;
    // 7.25 has an exact binary form, so it reads the same as text on both sides.
    if (e.bits == 32) return 7.25f;
    // The top of a range would be the first value to suffer from a field with too few bits.
    if (e.hasRange) return e.max;
    return 345.0f;
}

// The kind of token is chosen by the property's name: "Positions" gets pickup positions and any
// other name gets destructible ids. A token property of a third kind needs a branch of its own
// here and in ExpectSameToken.
TokenPtr SampleToken(const std::string& property) {
    // The samples hold negative numbers and 700, which does not fit in one byte, so a lost sign or
    // high byte would show.
    if (property == "Positions") return std::make_shared<PickupPositionsToken>(std::vector<int16_t>{25, -3}, std::vector<int16_t>{-9, 700});
    auto ids = std::make_shared<DestructiblesIdsToken>();
    ids->Ids = {1, 2, 1000};
    return ids;
}

// Fills every property of an event with a value that survives its encoding.
void Fill(NetEvent& event, const NetEntity& entity) {
    // Goes by index over whatever properties the event has, so one added to the schema is filled
    // without a change here.
    for (size_t i = 0; i < event.Count(); ++i) {
        const PropertyDef& def = event.Def(i);
        switch (def.kind) {
            case PropertyKind::Integer:
                // A ranged integer takes its maximum. One without a range takes a negative number,
                // so the sign is tested too.
                event.SetInt(i, def.integer.hasRange ? def.integer.max : -123456);
                break;
            case PropertyKind::Float: event.SetFloat(i, Sample(def.axes[0])); break;
            case PropertyKind::Vector:
            case PropertyKind::Rotation:
                event.SetVector(i, {Sample(def.axes[0]), Sample(def.axes[1]), Sample(def.axes[2])});
                break;
            case PropertyKind::Boolean: event.SetBool(i, true); break;
            case PropertyKind::String: event.SetString(i, def.name + " text"); break;
            case PropertyKind::Entity: event.SetEntity(i, &entity); break;
            case PropertyKind::Token: event.SetToken(i, SampleToken(def.name)); break;
            // FAIL leaves the function, so a kind without a sample here stops the filling and
            // shows up as a failure.
            default: FAIL() << "events carry no " << PropertyKindName(def.kind);
        }
    }
}

// The receiver holds its own token object, so the contents are compared and not the pointers. The
// cast of the sent token decides what is expected; a received token of another kind casts to null
// and stops the check before it is read.
void ExpectSameToken(const TokenPtr& sent, const TokenPtr& received, const std::string& what) {
    ASSERT_NE(received, nullptr) << what;
    if (auto ids = std::dynamic_pointer_cast<DestructiblesIdsToken>(sent)) {
        auto got = std::dynamic_pointer_cast<DestructiblesIdsToken>(received);
        ASSERT_NE(got, nullptr) << what;
        EXPECT_EQ(got->Ids, ids->Ids) << what;
    } else {
        auto positions = std::dynamic_pointer_cast<PickupPositionsToken>(sent);
        auto got = std::dynamic_pointer_cast<PickupPositionsToken>(received);
        ASSERT_NE(got, nullptr) << what;
        EXPECT_EQ(got->XPositions, positions->XPositions) << what;
        EXPECT_EQ(got->ZPositions, positions->ZPositions) << what;
    }
}

// The controller sends one movement command per tick (the script's move); the
// server records the moves it executes and writes a result.
class Mover : public IEntityBehaviour {
public:
    // Left empty, it makes SimulateController do nothing, as for the server's Mover, which only
    // executes.
    std::function<glm::vec3(int made)> script;
    // Counts the commands made so far. The script gets the count before it is raised, so its first
    // call sees 0.
    int made = 0;
    // Moves executed on the owner's side; a run on a copy that is not the owner is not recorded.
    std::vector<glm::vec3> executed;
    std::vector<glm::vec3> resetTo;

    // Builds one command, writes the script's move into its input and queues it on the entity. A
    // script may return a move that is not finite; the last test uses this to see what becomes of
    // it.
    void SimulateController(NetEntity& entity) override {
        if (!script) return;
        CommandPtr command = PlayerMovementCommand::Create(entity);
        PlayerMovementCommand::Input(*command).SetMove(script(made++));
        entity.QueueInput(command);
    }
    // Called in two ways. With resetState the command carries a result, whose position is noted
    // and nothing is executed. Otherwise the input is executed and a result written: the velocity
    // is the move and the position twice the move, so a position seen later in resetTo can be
    // traced back to its move.
    void ExecuteCommand(NetEntity& entity, NetCommand& command, bool resetState) override {
        if (!PlayerMovementCommand::Is(command)) return;
        // Returning here keeps a reset out of `executed`, which would otherwise count the same
        // command as a further move.
        if (resetState) {
            resetTo.push_back(PlayerMovementCommand::Result(command).GetPosition());
            return;
        }
        glm::vec3 move = PlayerMovementCommand::Input(command).GetMove();
        if (entity.IsOwner()) executed.push_back(move);
        PlayerMovementCommand::Result(command).SetVelocity(move);
        PlayerMovementCommand::Result(command).SetPosition(move * 2.0f);
    }
};

// Gives each test a running server with two connected clients. Client 0 joins with "secret-a" and
// client 1 with "secret-b", in the order given to Start.
class SchemaConnection : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(rig.Start({"secret-a", "secret-b"})); }
    NetworkLayer& Client(size_t i) { return *rig.clients[i]; }

    // Members are destroyed in reverse order, so the log capture, declared first, is still there
    // while the rig and the movers go away.
    Engine::ScopedLogCapture log;
    Mover serverMover, clientMover;  // outlive the layers that call them
    SchemaLoopback rig;
};

TEST_F(SchemaConnection, EveryEventRoundTripsWithAllItsValues) {
    NetEntity& player = rig.server->Instantiate(IPlayer::Template, std::make_shared<PlayerConnectionToken>(0, "p", "secret-a"));
    // The filled events refer to this player, so client 0 has to hold its copy before they are
    // sent.
    ASSERT_TRUE(rig.StepUntil([&] { return Client(0).FindEntity(player.Id()) != nullptr; }));
    const Schema& schema = *NetworkSchema::Shared();
    // What was sent, noted down for the comparison: the type, the event as text, and its token,
    // whose contents are compared separately.
    struct Sent {
        uint16_t type;
        std::string text;
        TokenPtr token;
    };
    std::vector<Sent> fromServer, fromClient;
    for (uint16_t type = 2; type <= 40; ++type) {
        const EventSchema& e = *schema.FindEvent(type);
        // Events that only clients may raise go from client 0 to the server. The rest go from the
        // server to all clients, including those that either side may raise.
        const bool clientSends = e.senderRule == SenderRule::OnlyClients;
        NetworkLayer& sender = clientSends ? Client(0) : *rig.server;
        EventPtr event = sender.CreateEvent(type, clientSends ? GlobalTarget::OnlyServer : GlobalTarget::AllClients);
        Fill(*event, player);
        TokenPtr token;
        for (size_t i = 0; i < event->Count(); ++i)
            if (event->Def(i).kind == PropertyKind::Token) token = event->GetToken(i);
        (clientSends ? fromClient : fromServer).push_back(Sent{type, event->ToString(), token});
        // Send takes the event over, so its text and token had to be noted before this.
        sender.Send(std::move(event));
    }
    // Waits with >= and leaves the exact count to `check`, so a surplus event is reported as a
    // wrong size and not as a timeout.
    ASSERT_TRUE(rig.StepUntil([&] {
        return rig.clientEvents[0]->records.size() >= fromServer.size() && rig.serverEvents.records.size() >= fromClient.size();
    }));
    // The types 2 to 40 make 39 events: 4 from the client and the other 35 from the server.
    EXPECT_EQ(fromClient.size(), 4u);  // the two fire requests, ready and connected
    EXPECT_EQ(fromServer.size() + fromClient.size(), 39u);

    auto check = [](const std::vector<Sent>& sent, const EventRecorder& received, ConnectionId from) {
        ASSERT_EQ(received.records.size(), sent.size());
        for (size_t i = 0; i < sent.size(); ++i) {  // reliable and ordered: in sending order
            const auto& got = received.records[i];
            EXPECT_EQ(got.type, sent[i].type);
            EXPECT_EQ(got.text, sent[i].text);
            EXPECT_EQ(got.from, from) << got.text;
            if (sent[i].token) ExpectSameToken(sent[i].token, got.token, got.text);
        }
    };
    check(fromServer, *rig.clientEvents[0], 0);
    // The second client must have received exactly the server's events. Any of client 0's events
    // passed on to it would make the count too large.
    check(fromServer, *rig.clientEvents[1], 0);
    // The server names the sender by its own id for that connection, while a client sees 0 for
    // events from the server.
    check(fromClient, rig.serverEvents, rig.ServerSideOf(0).Id());
    EXPECT_EQ(rig.server->Stats().droppedEvents, 0u);
}

// The sender rule is applied in Create, so on the wrong side there is never an event that could be
// sent. The messages are compared letter by letter, odd wording included; changing one means
// changing it here too.
TEST_F(SchemaConnection, CreatingAnEventOnTheWrongSideThrowsWithItsMessageAndSendsNothing) {
    try {
        AttackCreated::Create(Client(0), GlobalTarget::AllClients);
        FAIL() << "a client raised a server event";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "You are not the server of, you can not raise this event");
    }
    try {
        PlayerReadyForMatchEvent::Create(*rig.server, GlobalTarget::OnlyServer);
        FAIL() << "the server raised a client event";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "You are not the a client, you can not raise this event");
    }
    // Everyone: no check.
    EXPECT_TRUE(MatchEndedEvent::Create(*rig.server, GlobalTarget::AllClients));
    // A few steps give anything sent by mistake the time to arrive before the recorders are found
    // empty.
    rig.Steps(5);
    EXPECT_TRUE(rig.serverEvents.records.empty());
    EXPECT_TRUE(rig.clientEvents[0]->records.empty());
}

TEST_F(SchemaConnection, TheCreationFormsAddressTheirTargets) {
    // Naming a connection in place of a target addresses that client alone, and without a stated
    // reliability the event goes reliable and ordered.
    auto welcome = LocalClientConnectionReceivedEvent::Create(*rig.server, rig.ServerSideOf(1));
    EXPECT_EQ(welcome->Target(), GlobalTarget::OneConnection);
    EXPECT_EQ(welcome->Delivery(), Reliability::ReliableOrdered);
    welcome->SetTeamId(1);
    welcome.Send(*rig.server);
    // Raise without a target addresses everyone, the server included.
    auto everyone = MatchFightingStartedEvent::Raise(*rig.server);
    EXPECT_EQ(everyone->Target(), GlobalTarget::Everyone);
    everyone.Send(*rig.server);
    auto unreliable = CreateBubbleForAllPlayersEvent::Create(*rig.server, GlobalTarget::AllClients, Reliability::Unreliable);
    EXPECT_EQ(unreliable->Delivery(), Reliability::Unreliable);
    unreliable.Send(*rig.server);
    // Client 0 gets the start and the bubble event, client 1 also the welcome, which makes 2 and
    // 3.
    ASSERT_TRUE(rig.StepUntil([&] { return rig.clientEvents[0]->records.size() == 2 && rig.clientEvents[1]->records.size() == 3; }));
    rig.Steps(3);
    EXPECT_EQ(rig.clientEvents[0]->Count(LocalClientConnectionReceivedEvent::Type), 0u);
    EXPECT_EQ(rig.clientEvents[1]->Count(LocalClientConnectionReceivedEvent::Type), 1u);
    EXPECT_EQ(rig.serverEvents.Count(MatchFightingStartedEvent::Type), 1u);  // everyone includes the server
    // AllClients leaves the server out, unlike Everyone above.
    EXPECT_EQ(rig.serverEvents.Count(CreateBubbleForAllPlayersEvent::Type), 0u);
}

TEST_F(SchemaConnection, AClientSentMatchEndedEventIsDroppedAndNeverRelayed) {
    // Either side may create this event, so the client's Create and Send go through and it is the
    // server that has to refuse it on receipt, whichever target the client names.
    for (GlobalTarget target : {GlobalTarget::OnlyServer, GlobalTarget::AllClients, GlobalTarget::Everyone}) {
        auto ended = MatchEndedEvent::Create(Client(0), target);
        ended->SetwinningTeamId(1);
        ended.Send(Client(0));
    }
    auto started = MatchFightingStartedEvent::Create(Client(0), GlobalTarget::OnlyServer);
    started.Send(Client(0));
    // Sent last, and events arrive in sending order. Once the server has this one, it has already
    // dealt with the four before it, so counts of 0 mean refused and not merely late.
    PlayerReadyForMatchEvent::Create(Client(0), GlobalTarget::OnlyServer).Send(Client(0));
    ASSERT_TRUE(rig.StepUntil([&] { return rig.serverEvents.Count(PlayerReadyForMatchEvent::Type) == 1; }));
    rig.Steps(5);
    EXPECT_EQ(rig.serverEvents.Count(MatchEndedEvent::Type), 0u);
    EXPECT_EQ(rig.serverEvents.Count(MatchFightingStartedEvent::Type), 0u);
    EXPECT_EQ(rig.clientEvents[1]->records.size(), 0u);  // nothing relayed to the other client
    // Three match ends, one for each target, and one fighting start.
    EXPECT_EQ(rig.server->Stats().droppedEvents, 4u);
    // Only the sender's own Everyone copy reached the sender itself.
    EXPECT_EQ(rig.clientEvents[0]->Count(MatchEndedEvent::Type), 1u);
}

// A hand-made event message whose values bypass the setters.
std::vector<uint8_t> Forged(uint16_t type, GlobalTarget target, const std::function<void(NetEvent&)>& raw) {
    // Taking the event straight from its schema, with no layer involved, skips the sender rule
    // that Create applies.
    EventPtr event = TakeEvent(*NetworkSchema::Shared()->FindEvent(type), nullptr);
    event->SetRouting(target, 0, Reliability::ReliableOrdered);
    // The callback writes through RawValue, so values no setter would store can reach the encoder.
    raw(*event);
    BitWriter out(WriteContext{WritePurpose::Event, nullptr});
    Messages::WriteEvent(out, *event, Tokens());
    // The buffer has to close with an End message after the event, as it is sent exactly as built
    // here.
    Messages::WriteKind(out, Wire::Message::End);
    // Copied out because the writer ends with this function.
    return std::vector<uint8_t>(out.Span().begin(), out.Span().end());
}

TEST_F(SchemaConnection, ValuesBeyondTheirRangeAreBoundedBeforeAHandlerSeesThem) {
    using Aimed = PlayerAimedFireRequestEvent;
    auto bytes = Forged(Aimed::Type, GlobalTarget::OnlyServer, [](NetEvent& e) {
        // In steps of 0.01, 18 bits reach 262143 steps, or 2621.43, well past the clamp of 1500.
        // The position counts from -350, so 17 bits reach 131071 steps, or 1310.71 - 350 = 960.71.
        // The field widths alone therefore do not keep a value within its range; the receiver has
        // to apply the range again.
        e.RawValue(Aimed::ServerTimeIndex).f = 2600.0f;            // the 18-bit field holds up to 2621.43
        e.RawValue(Aimed::AimPositionIndex).v = {1300.0f, 0.0f, -900.0f};  // and 17 bits up to 960.71
    });
    Client(0).SendRawForTesting(*Client(0).ServerConnection(), Wire::ReliableChannel, bytes);
    ASSERT_TRUE(rig.StepUntil([&] { return rig.serverEvents.Count(Aimed::Type) == 1; }));
    // Position and time arrive cut to the same limits the setters use: 350, -350 and 1500. The
    // player was never set and reads as entity 0.
    EXPECT_EQ(rig.serverEvents.records[0].text,
              "[PlayerAimedFireRequestEvent Player=[Entity 0] AimPosition=(350, 0, -350) IsSupershot=False ServerTime=1500]");
}

TEST_F(SchemaConnection, ANonFiniteFloatRefusesTheWholeEvent) {
    auto bytes = Forged(MatchFightingStartedEvent::Type, GlobalTarget::AllClients, [](NetEvent& e) {
        // A range check cannot catch NaN, since every comparison with it is false; it has to be
        // looked for by itself. This field is a raw float, so the bits go over as they are.
        e.RawValue(MatchFightingStartedEvent::ServerTimeIndex).f = std::numeric_limits<float>::quiet_NaN();
    });
    rig.server->SendRawForTesting(rig.ServerSideOf(0), Wire::ReliableChannel, bytes);
    // A proper event follows the refused one. Its arrival shows that only the single event was
    // lost and that the connection goes on.
    auto fine = MatchFightingStartedEvent::Create(*rig.server, rig.ServerSideOf(0));
    fine->SetServerTime(60.0f);
    fine.Send(*rig.server);
    ASSERT_TRUE(rig.StepUntil([&] { return rig.clientEvents[0]->records.size() == 1; }));
    rig.Steps(3);
    ASSERT_EQ(rig.clientEvents[0]->records.size(), 1u);
    EXPECT_EQ(rig.clientEvents[0]->records[0].text, "[MatchFightingStartedEvent ServerTime=60 expectPlayer=False]");
    // Exactly one drop: the refused event is counted and the one after it is not.
    EXPECT_EQ(Client(0).Stats().droppedEvents, 1u);
    EXPECT_TRUE(Client(0).IsConnected());
}

TEST_F(SchemaConnection, APlayersAttachTokenReachesEveryClientWithoutTheSecret) {
    NetEntity& player =
        rig.server->Instantiate(IPlayer::Template, std::make_shared<PlayerConnectionToken>(4, "Ann", "secret-a"));
    player.AssignControl(rig.ServerSideOf(0));  // the secret's own client too
    ASSERT_TRUE(rig.StepUntil([&] {
        return Client(0).FindEntity(player.Id()) != nullptr && Client(1).FindEntity(player.Id()) != nullptr;
    }));
    // Both clients are checked because one of them controls the player and owns the secret, and
    // even that one must get it back empty.
    for (size_t i = 0; i < 2; ++i) {
        auto token = std::dynamic_pointer_cast<PlayerConnectionToken>(Client(i).FindEntity(player.Id())->AttachToken());
        ASSERT_NE(token, nullptr);
        EXPECT_EQ(token->RuvanIndex, 4);
        EXPECT_EQ(token->PlayerName, "Ann");
        EXPECT_EQ(token->MatchSecret, "");
    }
    // The server's own token keeps its secret, so it is left out of what is sent and not erased
    // from the object.
    EXPECT_EQ(std::dynamic_pointer_cast<PlayerConnectionToken>(player.AttachToken())->MatchSecret, "secret-a");
    // The server read the connect token with its secret.
    auto connect = std::dynamic_pointer_cast<PlayerConnectionToken>(rig.ServerSideOf(1).ConnectToken());
    ASSERT_NE(connect, nullptr);
    EXPECT_EQ(connect->MatchSecret, "secret-b");
}

TEST_F(SchemaConnection, StatesReplicateThroughTheirInterfacesWithCallbacksByName) {
    NetEntity& team = rig.server->Instantiate(IMatchTeamData::Template,
                                              std::make_shared<Ruvo::Data::MatchTeamDataConnectionToken>(
                                                  Ruvo::Data::MatchTeamDataConnectionToken::ForTeam(1)));
    IMatchTeamData server(team.State());
    server.SetId(1);
    server.SetName("Team 1");
    // The callbacks below are added to the client's copy, so it has to exist first.
    ASSERT_TRUE(rig.StepUntil([&] { return Client(0).FindEntity(team.Id()) != nullptr; }));
    IMatchTeamData client(Client(0).FindEntity(team.Id())->State());
    int scoreChanges = 0, baseHits = 0;
    client.AddCallback(NetworkAssets::MatchTeamData::Score, [&] { ++scoreChanges; });
    client.OnBaseHit([&] { ++baseHits; });
    // 600 is cut to the score's limit of 500. It is a single change, so the callback runs once.
    server.SetScore(600);
    // Two hits in a row must arrive as two calls and not be merged into one, as two writes of the
    // same value could be.
    server.BaseHit();
    server.BaseHit();
    ASSERT_TRUE(rig.StepUntil([&] { return baseHits == 2; }));
    EXPECT_EQ(client.GetScore(), 500);
    EXPECT_EQ(scoreChanges, 1);
    EXPECT_EQ(client.GetName(), "Team 1");
}

TEST_F(SchemaConnection, ThePlayersSpeedReachesEveryoneButItsController) {
    NetEntity& player = rig.server->Instantiate(IPlayer::Template, std::make_shared<PlayerConnectionToken>(0, "p", ""));
    player.AssignControl(rig.ServerSideOf(0));
    // Waits for control as well as for the entity, since the test is about the difference between
    // the controller's copy and the other client's.
    ASSERT_TRUE(rig.StepUntil([&] {
        NetEntity* controlled = Client(0).FindEntity(player.Id());
        return controlled != nullptr && controlled->HasControl() && Client(1).FindEntity(player.Id()) != nullptr;
    }));
    IPlayer controller(Client(0).FindEntity(player.Id())->State());
    controller.SetSpeed(3.0f);  // its own prediction
    IPlayer(player.State()).SetSpeed(7.5f);
    // The hit points go to both clients and serve as the signal below that the server's update has
    // arrived. Without them, the controller's unchanged speed could simply mean that nothing had
    // reached it yet.
    IPlayer(player.State()).SetHP(1234);
    IPlayer other(Client(1).FindEntity(player.Id())->State());
    ASSERT_TRUE(rig.StepUntil([&] { return other.GetHP() == 1234 && controller.GetHP() == 1234; }));
    EXPECT_NEAR(other.GetSpeed(), 7.5f, 1e-3f);
    // The controller keeps its own 3, although the server has set 7.5 and the rest of the update
    // has arrived.
    EXPECT_FLOAT_EQ(controller.GetSpeed(), 3.0f);
}

TEST_F(SchemaConnection, MovementCommandsCarryTheirMoveAndANonFiniteMoveIsNeverExecuted) {
    // Both setups are registered before Instantiate, so the player has its behaviours from the
    // start on either side.
    rig.server->SetEntitySetup(IPlayer::Template, [&](NetEntity& e) { e.AddBehaviour(&serverMover); });
    Client(0).SetEntitySetup(IPlayer::Template, [&](NetEntity& e) { e.AddBehaviour(&clientMover); });
    NetEntity& player = rig.server->Instantiate(IPlayer::Template, std::make_shared<PlayerConnectionToken>(0, "p", ""));
    player.AssignControl(rig.ServerSideOf(0));
    clientMover.script = [](int made) {
        // Only the second command has an infinite x; those before and after it are good.
        if (made == 1) return glm::vec3(std::numeric_limits<float>::infinity(), 0.0f, 0.0f);
        return glm::vec3(0.5f, 9.0f, -0.25f);  // y is not sent
    };
    // Three executed moves reach past the bad one: the commands numbered 0, 2 and 3. A reset must
    // also have come back, since the result is checked below.
    ASSERT_TRUE(rig.StepUntil([&] { return serverMover.executed.size() >= 3 && !clientMover.resetTo.empty(); }));
    for (const glm::vec3& move : serverMover.executed) {
        // The script's height of 9 arrives as 0, because y is not sent. An executed infinite move
        // would fail here too.
        EXPECT_EQ(move, glm::vec3(0.5f, 0.0f, -0.25f));
    }
    // Twice the move: 0.5 gives 1 and -0.25 gives -0.5, so the client was reset to a result that
    // came from its own input.
    EXPECT_EQ(clientMover.resetTo.back(), glm::vec3(1.0f, 0.0f, -0.5f));
    EXPECT_GE(rig.server->Stats().droppedInputs, 1u);
}

}  // namespace
}  // namespace Ruvo::Match::Net
