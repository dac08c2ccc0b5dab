// A server and a client of the match schema on real loopback sockets in this process: the
// server's attacks reach the client as events and become visuals there. The two sides share
// the process, so each step runs the server's work as the authority and the client's as a
// client.
#include <algorithm>

#include "engine/core/Log.h"
#include "match/net/schema/CombatEvents.h"
#include "match/net/schema/NetworkTemplates.h"
#include "match/players/PlayerEventsManager.h"
#include "match/players/combat/AuthorityAttackObject.h"
#include "match/players/combat/AuthorityAttackObjectClientLogic.h"
#include "match/players/combat/ClientAttackObject.h"
#include "tests/match/net/schema/SchemaTestSupport.h"
#include "tests/match/players/combat/CombatFixture.h"

namespace Ruvo::Match::Testing {
namespace {

using Net::Testing::EventRecorder;
using Net::Testing::SchemaLoopback;

// The base fixture's event manager acts for the server, and a second set of managers on objects of
// their own acts for the client. Which manager is current is shared by the whole process, so
// StepBoth switches it together with the environment. The entity called mine is controlled by the
// client's connection, while bot is given no controller here.
class CombatLoopback : public CombatTest {
protected:
    void SetUp() override {
        // Has to run first, because it creates the manager and the events object that are bound to
        // the server below.
        CombatTest::SetUp();
        ASSERT_TRUE(rig.Start({"secret"}));
        serverEvents = events;
        serverEvents->BindLayer(rig.server.get());
        serverPlayers = manager->GetGameObject().AddComponent<PlayerEventsManager>();
        serverPlayers->BindLayer(rig.server.get());
        clientEvents = Engine::GameObject::Create("ClientAttackEvents")->AddComponent<AttackEventsManager>();
        clientEvents->BindLayer(rig.clients[0].get());
        clientPlayers = Engine::GameObject::Create("ClientPlayerEvents")->AddComponent<PlayerEventsManager>();
        clientPlayers->BindLayer(rig.clients[0].get());
        rig.clients[0]->AddListener(&received);
        // Every shooter entity gets a shooter object on each side.
        auto setup = [this](Engine::Net::NetEntity& entity) {
            // Runs for an entity on the server and again for its copy on the client, so two
            // players make four shooters. The map is keyed by entity address, which keeps the two
            // sides apart.
            auto* shooter = MakeShooter(Bouncer(), Attack());
            entity.UserData = &shooter->GetGameObject();
            shooters[&entity] = shooter;
        };
        // Registered before the first Instantiate, since an entity created earlier would get no
        // shooter and the lookup below would find null.
        rig.server->SetEntitySetup(Net::NetworkTemplates::Player, setup);
        rig.clients[0]->SetEntitySetup(Net::NetworkTemplates::Player, setup);
        mine = &rig.server->Instantiate(Net::NetworkTemplates::Player);
        mine->AssignControl(rig.ServerSideOf(0));
        bot = &rig.server->Instantiate(Net::NetworkTemplates::Player);
        // Tests begin with both players known to the client; the fire request test, for one, loops
        // over the client's entities.
        ASSERT_TRUE(StepUntil([&] { return rig.clients[0]->Entities().size() == 2; }));
        weapon = ControllerOf(shooters[mine], 3, 1.0f);
    }
    void TearDown() override {
        // The listener and the layers are members of this fixture or of its rig, so the links
        // between them and the managers are cut while both ends still exist.
        rig.clients[0]->RemoveListener(&received);
        serverEvents->BindLayer(nullptr);
        clientEvents->BindLayer(nullptr);
        serverPlayers->BindLayer(nullptr);
        clientPlayers->BindLayer(nullptr);
        CombatTest::TearDown();
    }
    // A range of 12 plus 2 for the one bounce makes 14 units in all: with a wall at z = 4 that is
    // 4 out and about 10 back, at 0.5 per step.
    static Data::BackendAttacksData Bouncer() {
        Data::BackendAttacksData row = Attack();
        row.speed = 15.0f;
        row.distance = 12.0f;
        row.max_bounces = 1;
        row.bounce_distance_addon = 2.0f;
        return row;
    }
    // One step of both sides: the server's network and simulation as the authority, the
    // client's network as a client.
    void StepBoth() {
        // Environment and current managers must be switched before a side polls, or its incoming
        // events could be handled as if they belonged to the other side.
        MatchService::SetEnvironment(MatchEnvironment::AuthorityOnly);
        serverEvents->MakeCurrent();
        serverPlayers->MakeCurrent();
        rig.clock.Advance(rig.dt);
        rig.server->Poll();
        rig.server->Tick();
        // Both sides' objects live in one world and this is its only step per round, so the
        // client's visuals are advanced here too.
        rt.Step(Step);
        MatchService::SetEnvironment(MatchEnvironment::ClientOnly);
        clientEvents->MakeCurrent();
        clientPlayers->MakeCurrent();
        rig.clients[0]->Poll();
        rig.clients[0]->Tick();
        // Goes back to the server between steps, because tests call AuthorityAttack directly and
        // that call has to act as the authority.
        MatchService::SetEnvironment(MatchEnvironment::AuthorityOnly);
        serverEvents->MakeCurrent();
    }
    // Tests the condition before each step and once more after the last, so one that already holds
    // costs no step and one met by the final step still counts. The default of 300 steps is 10 s
    // of simulated time.
    bool StepUntil(const std::function<bool()>& done, int max = 300) {
        for (int i = 0; i < max; ++i) {
            if (done()) return true;
            StepBoth();
        }
        return done();
    }
    // Keeps the order of arrival and leaves out other event types, so the result can be compared
    // directly with an expected sequence.
    std::vector<uint16_t> ReceivedAttackEvents() const {
        std::vector<uint16_t> types;
        for (const auto& r : received.records)
            if (r.type == Net::AttackCreated::Type || r.type == Net::AttackBounced::Type || r.type == Net::AttackEnded::Type)
                types.push_back(r.type);
        return types;
    }

    SchemaLoopback rig;
    EventRecorder received;
    AttackEventsManager* serverEvents = nullptr;
    AttackEventsManager* clientEvents = nullptr;
    PlayerEventsManager* serverPlayers = nullptr;
    PlayerEventsManager* clientPlayers = nullptr;
    Engine::Net::NetEntity* mine = nullptr;
    Engine::Net::NetEntity* bot = nullptr;
    std::map<const Engine::Net::NetEntity*, Shooter*> shooters;
    TestWeaponController* weapon = nullptr;
};

TEST_F(CombatLoopback, CreatedBouncedEndedArriveInOrderAndTheVisualEndsAtTheServersPoint) {
    Wall(4.0f);
    weapon->AuthorityAttack(nullptr, {0, 0, 10}, false, static_cast<float>(rig.server->ServerTime()));
    ASSERT_TRUE(StepUntil([&] { return clientEvents->ClientAttackCount() == 1; }));
    // Fetched while the attack is still listed: once the end event is handled the client's count
    // drops to 0, but the visual flies on to its end point.
    auto* visual = clientEvents->ClientAttack(0)->ClientLogic()->GroundVisual();
    ASSERT_NE(visual, nullptr);
    // The visual may be destroyed while steps run, so later reads go through the handle, which is
    // tested for null first.
    Engine::Handle<ClientAttackObject> handle(visual);
    ASSERT_TRUE(StepUntil([&] { return ReceivedAttackEvents().size() == 3; }));
    EXPECT_EQ(ReceivedAttackEvents(),
              (std::vector<uint16_t>{Net::AttackCreated::Type, Net::AttackBounced::Type, Net::AttackEnded::Type}));
    EXPECT_EQ(clientEvents->ClientAttackCount(), 0u);
    ASSERT_TRUE(StepUntil([&] { return handle.Get() && handle.Get()->Exploded(); }, 120));
    // The server's end point, after the bounce off the wall at z = 4 (back toward the shooter).
    const glm::vec3 point = handle.Get()->ExplosionPoint();
    EXPECT_LT(point.z, 4.0f);
    // Facing -z shows that the visual took the bounce and flew back, rather than stopping at the
    // wall.
    EXPECT_NEAR(handle.Get()->GetTransform().Forward().z, -1.0f, 1e-3f);
}

TEST_F(CombatLoopback, AttacksStillShowAfterTheIdsWrapPastAnIgnoredOne) {
    // The id after 9999 is 0, so the two later shots get 0 and 1 and the counter ends at 2.
    AttackEventsManager::SetNextAttackIdForTesting(9999);
    // Id 9999: fired off screen at an off-screen point, so the client ignores it.
    shooters[mine]->GetGameObject().GetTransform().SetPosition({150, 0, 0});
    weapon->AuthorityAttack(nullptr, {150, 0, 10}, false, static_cast<float>(rig.server->ServerTime()));
    ASSERT_TRUE(StepUntil([&] { return clientEvents->ClientIsIgnored(9999); }));
    // Brought back inside the fake camera's limit of x = 100, so that the next shots are shown and
    // not ignored.
    shooters[mine]->GetGameObject().GetTransform().SetPosition({0, 0, 0});
    for (int shot = 0; shot < 2; ++shot) {
        // The row asks for 0.5 s between attacks, about 15 steps, so each shot waits for the flag
        // first.
        StepUntil([&] { return weapon->canFire; });
        weapon->AuthorityAttack(nullptr, {0, 0, 10}, false, static_cast<float>(rig.server->ServerTime()));
        // The loop counter doubles as the expected attack id, which ties the lookup to the wrap.
        ASSERT_TRUE(StepUntil([&] { return clientEvents->ClientAttack(shot) != nullptr; })) << shot;
    }
    EXPECT_EQ(AttackEventsManager::NextAttackId(), 2);
}

TEST_F(CombatLoopback, FireRequestsAreHonouredOnlyForTheSendersOwnEntity) {
    // Created before the requests are sent, so that the server's refusal falls inside the capture.
    Engine::ScopedLogCapture capture;
    // Raising and sending happen outside StepBoth, so the switch to the client's role and back is
    // made by hand.
    MatchService::SetEnvironment(MatchEnvironment::ClientOnly);
    for (auto* entity : rig.clients[0]->Entities()) {
        auto event = Net::PlayerAimedFireRequestEvent::Raise(*rig.clients[0], Net::GlobalTarget::OnlyServer);
        event->SetPlayer(entity);
        event->SetAimPosition({1, 0, 1});
        event->SetServerTime(1.0f);
        event.Send(*rig.clients[0]);
    }
    MatchService::SetEnvironment(MatchEnvironment::AuthorityOnly);
    // Gives both requests time to reach the server and be judged before the log is counted.
    for (int i = 0; i < 10; ++i) StepBoth();
    // One of the two entities is the client's own: only the request for the other is refused.
    EXPECT_EQ(capture.Sink().CountContaining("does not control"), 1u);
}

}  // namespace
}  // namespace Ruvo::Match::Testing
