// A human client fires at a bot over the engine's real network layers on loopback: aimed and
// tapped shots travel as requests and the server fires them for the sender's own entity only
// (the client's visuals of the server's attacks are the combat loopback's). Server and client share one process, so the match
// environment and the current managers follow the side whose layer runs.
#include <gtest/gtest.h>

#include "contracts/matchclient/IMatchCameraManager.h"
#include "contracts/matchclient/IRuvoJoystick.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/netcode/NetworkLayer.h"
#include "match/net/schema/CombatEvents.h"
#include "match/net/schema/NetworkTokenRegistrer.h"
#include "match/players/PlayerController.h"
#include "match/players/PlayerEventsManager.h"
#include "match/players/PlayerFireController.h"
#include "match/players/aiming/PlayerAutoAimResolver.h"
#include "match/players/combat/AttackEventsManager.h"
#include "match/players/combat/AuthorityAttackObjectAuthorityLogic.h"
#include "match/players/combat/PlayerWeaponController.h"
#include "tests/match/players/PlayersFixture.h"

namespace Ruvo::Match::Testing {
namespace {

using Engine::Net::NetworkLayer;

// A joystick the test sets by hand. Pull and direction are separate, so a test can turn an aimed
// shot into a tap by lowering the pull alone.
class Pad : public IRuvoJoystick {
public:
    float PullMagnitude() const override { return pull; }
    float Horizontal() const override { return direction.x; }
    float Vertical() const override { return direction.y; }
    glm::vec2 Direction() const override { return direction; }
    void Activate(bool, float) override {}
    float pull = 0.0f;
    glm::vec2 direction{0.0f, 1.0f};
};

// Reports every position as on screen, so the view never rules out a target. The forward vector
// has length 1 (0.64 + 0.36) and looks down along +z.
class AllInView : public IMatchCameraManager {
public:
    bool IsPositionInScreenView(const glm::vec3&) const override { return true; }
    void ShakeCamera(int) override {}
    bool IsArenaFlipped() const override { return false; }
    glm::vec3 CameraForward() const override { return {0, -0.8f, 0.6f}; }
    int CurrentTargetPlayerId() const override { return 0; }
};

// Holds both ends of one match: a server and a client layer, each with its own attack and event
// managers and its own Player objects for the same two entities. The environment, the current
// managers and the local player are process-wide, so code for one side must run between AsServer
// and AsClient switches. Outside a client section the server's side is the one in force.
class FireLoopback : public PlayersFixture {
protected:
    void SetUp() override {
        PlayersFixture::SetUp();
        // Equal to the time Step() passes to the engine, so one Step() is one fixed step and one
        // network tick.
        Engine::Time::SetFixedDeltaTime(1.0f / 30.0f);
        auto ruvan = AddCharacter({.maxHealth = 1000, .moveSpeed = 6.0f});
        ::Ruvo::Data::BackendAttacksData shot;
        shot.speed = 20.0f;
        shot.distance = 9.0f;
        shot.min_delay_between_attacks = 0.2f;
        shot.volume = 0.4f;
        shot.rounds = 1;
        shot.count_per_round = 1;
        shot.damage = 100;
        // One weapon object serves both sides, so client and server work from the same range,
        // speed and damage.
        weapon = std::dynamic_pointer_cast<WeaponData>(ruvan->Weapon());
        weapon->GetRegularProjectileData().SetBackendData(shot);
        weapon->GetSuperShotProjectileData().SetBackendData(shot);
        IMatchCameraManager::Install(&camera);
        masks._arenaSolidMask = 1u << WallsLayer;
        masks._arenaProjectileObstacleMask = masks._playerLayerMask | masks._arenaSolidMask;
        // Called after the masks change and again in TearDown, so that the attack logic does not
        // carry masks from one test to another.
        AuthorityAttackObjectAuthorityLogic::ResetLayerMasksForTesting();
        match->GetGameObject().AddComponent<AttackEventsManager>();  // unused current of the fixture's match

        Engine::Net::NetSettings settings;
        settings.clock = &rt.clock;
        server = std::make_unique<NetworkLayer>(Net::NetworkSchema::Shared(), settings);
        // Each layer has its own token registry. It has to be filled before the client connects,
        // since the connect request carries a PlayerConnectionToken.
        Net::NetworkTokenRegistrer::RegisterTokens(server->Tokens());
        server->SetAcceptedSecrets({"s0"});
        PlayerEntity::InstallEntitySetup(*server);
        // Port 0 lets the system pick a free one; the client reads it back through LocalPort().
        ASSERT_TRUE(server->StartServer(0, "Match", "127.0.0.1"));
        serverAttacks = Engine::GameObject::Create("ServerAttacks")->AddComponent<AttackEventsManager>();
        serverAttacks->BindLayer(server.get());
        serverRequests = Engine::GameObject::Create("ServerRequests")->AddComponent<PlayerEventsManager>();
        serverRequests->BindLayer(server.get());
        // One aim position for each attack the server announces. The tests take this list as proof
        // that the server itself fired, and where to.
        serverAttacks->OnAuthorityAttackCreated.Add([this](const AttackEventData& d) { fired.push_back(d.AimPosition); });

        // The client's layer and managers are built under the client's environment, which is put
        // back right after Connect because the steps that follow start on the server's side.
        MatchService::SetEnvironment(MatchEnvironment::ClientOnly);
        client = std::make_unique<NetworkLayer>(Net::NetworkSchema::Shared(), settings);
        Net::NetworkTokenRegistrer::RegisterTokens(client->Tokens());
        PlayerEntity::InstallEntitySetup(*client);
        clientAttacks = Engine::GameObject::Create("ClientAttacks")->AddComponent<AttackEventsManager>();
        clientAttacks->BindLayer(client.get());
        clientRequests = Engine::GameObject::Create("ClientRequests")->AddComponent<PlayerEventsManager>();
        clientRequests->BindLayer(client.get());
        client->StartClient();
        client->Connect(Engine::Net::Endpoint{"127.0.0.1", server->LocalPort()},
                        std::make_shared<PlayerConnectionToken>(0, "human", "s0"));
        MatchService::SetEnvironment(MatchEnvironment::AuthorityOnly);
        // Both ends must see the connection: the server needs it below to hand over control.
        ASSERT_TRUE(StepUntil([&] { return client->IsConnected() && !server->Connections().empty(); }));

        human = &ServerPlayer({0, 0, 0}, 1);
        // Straight ahead of the human and inside the range of 9.
        bot = &ServerPlayer({0, 0, 6}, 2);
        human->Entity()->AssignControl(*server->Connections().back());
        // The copies exist only once the network has delivered the entities, so they are looked up
        // again after each step. The setup below needs a human that is alive and under the
        // client's control.
        ASSERT_TRUE(StepUntil([&] {
            clientHuman = Copy(*human);
            clientBot = Copy(*bot);
            return clientHuman && clientBot && clientHuman->Entity()->HasControl() && clientHuman->IsAlive() &&
                   clientBot->IsAttached();
        }));
        MatchService::SetEnvironment(MatchEnvironment::ClientOnly);
        match->localPlayer = clientHuman;
        clientHuman->GetPlayerController()->ClientInitOwner();
        clientHuman->EnableControls();
        // All four objects get a clip of 3 and a reload of 1 s, as the two sides keep separate
        // weapon controllers.
        for (Player* p : {human, clientHuman, bot, clientBot})
            p->GetGameObject().GetComponent<PlayerWeaponController>()->Initialize(weapon.get(), 3, 1.0f);
        fire = clientHuman->GetGameObject().GetComponent<PlayerFireController>();
        fire->BindJoysticks(&pad, nullptr, &superPad, nullptr);
        MatchService::SetEnvironment(MatchEnvironment::AuthorityOnly);
        // Auto-aim sees the other side's copy of the bot.
        PlayerAutoAimResolver::SetCandidateSource([this](Player& shooter, const PlayerAutoAimResolver::CandidateQuery&) {
            PlayerAutoAimResolver::Candidates c;
            // The server's human gets the server's bot and any other shooter the client's copy, so
            // a shot does not aim at an object of the other layer.
            c.EnemyPlayer = &shooter == human ? bot : clientBot;
            return c;
        });
    }
    // Undone in order of dependence: first the callback that captures this fixture, then the
    // managers' bindings, then the layers they were bound to. The process-wide environment goes
    // back to the server's before the base fixture cleans up.
    void TearDown() override {
        PlayerAutoAimResolver::SetCandidateSource(nullptr);
        IMatchCameraManager::Install(nullptr);
        for (auto* m : {serverAttacks, clientAttacks}) m->BindLayer(nullptr);
        for (auto* m : {serverRequests, clientRequests}) m->BindLayer(nullptr);
        client->ShutdownImmediate();
        server->ShutdownImmediate();
        client.reset();
        server.reset();
        MatchService::SetEnvironment(MatchEnvironment::AuthorityOnly);
        AttackEventsManager::ResetForTesting();
        AuthorityAttackObjectAuthorityLogic::ResetLayerMasksForTesting();
        PlayersFixture::TearDown();
    }
    // Economy and position are set before the entity attaches, the team after it. Attaching takes
    // ticks, so this runs up to 5 full steps, in which the client is served too.
    Player& ServerPlayer(glm::vec3 at, int team) {
        Engine::Net::NetEntity& entity = server->Instantiate(Net::NetworkTemplates::Player,
                                                             std::make_shared<PlayerConnectionToken>(0, "p", ""));
        Player* player = PlayerEntity::FromEntity(entity);
        player->InitPlayerEconomy({});
        player->PlaceAt(at);
        StepUntil([&] { return entity.IsAttached(); }, 5);
        player->SetTeamId(team);
        return *player;
    }
    // Matches the two sides by network id. Null until the client has received the entity, so
    // callers poll it.
    Player* Copy(const Player& serverPlayer) {
        Engine::Net::NetEntity* e = client->FindEntity(serverPlayer.Entity()->Id());
        return e ? PlayerEntity::FromEntity(*e) : nullptr;
    }
    // All four switches go together; with only some of them made, code asking for the current
    // manager or local player would get the other side's.
    void AsServer() {
        MatchService::SetEnvironment(MatchEnvironment::AuthorityOnly);
        serverAttacks->MakeCurrent();
        serverRequests->MakeCurrent();
        match->localPlayer = nullptr;
    }
    void AsClient() {
        MatchService::SetEnvironment(MatchEnvironment::ClientOnly);
        clientAttacks->MakeCurrent();
        clientRequests->MakeCurrent();
        match->localPlayer = clientHuman;
    }
    // The engine's step runs inside the server's tick and moves the clock both layers read. The
    // client polls after EndTick, so it can pick up what the server has just sent, while its own
    // packets wait for the server's Poll() in the next step.
    void Step() {
        AsServer();
        server->Poll();
        server->BeginTick();
        rt.Step(1.0 / 30.0);
        server->EndTick();
        AsClient();
        client->Poll();
        client->Tick();
        AsServer();
    }
    // Tests the condition before each step and once more after the last, so one that already holds
    // costs no step. The default of 300 steps is 10 s of simulated time.
    bool StepUntil(const std::function<bool()>& done, int maxSteps = 300) {
        for (int i = 0; i < maxSteps; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }

    AllInView camera;
    std::shared_ptr<WeaponData> weapon;
    std::unique_ptr<NetworkLayer> server, client;
    AttackEventsManager *serverAttacks = nullptr, *clientAttacks = nullptr;
    PlayerEventsManager *serverRequests = nullptr, *clientRequests = nullptr;
    // The client's pointers name separate objects, not aliases: health or position read from them
    // is what the network has brought so far.
    Player *human = nullptr, *bot = nullptr, *clientHuman = nullptr, *clientBot = nullptr;
    PlayerFireController* fire = nullptr;
    Pad pad, superPad;
    std::vector<glm::vec3> fired;
};

TEST_F(FireLoopback, AimedAndTappedShotsReachTheBot) {
    // Aimed: a full pull toward the bot (straight ahead along +z).
    AsClient();
    pad.pull = 1.0f;
    pad.direction = {0.0f, 1.0f};
    fire->ClientRequestFireRegularShot();
    AsServer();
    ASSERT_TRUE(StepUntil([&] { return fired.size() == 1; }));
    EXPECT_NEAR(fired[0].z - human->Position().z, 9.0f, 1e-3f);  // 10 along the pull, capped at the range
    // The bot is 6 away and the shot flies 20 a second, so the hit comes up to 0.3 s, about 9
    // steps, after the announcement.
    ASSERT_TRUE(StepUntil([&] { return bot->HP() < 1000; }));
    EXPECT_EQ(bot->HP(), 900);

    // Tapped: the server picks the bot itself.
    StepUntil([&] { return clientHuman->State().GetCanFire(); });
    AsClient();
    // Too weak a pull to count as aimed, though the direction is still +z.
    pad.pull = 0.1f;
    fire->ClientRequestFireRegularShot();
    AsServer();
    ASSERT_TRUE(StepUntil([&] { return fired.size() == 2; }));
    EXPECT_NEAR(fired[1].x, bot->Position().x, 0.05f);
    // The bot's z of 6 tells the two kinds of shot apart: an aimed one in this direction would end
    // at 9, as the first did.
    EXPECT_NEAR(fired[1].z, bot->Position().z, 0.05f);
    ASSERT_TRUE(StepUntil([&] { return bot->HP() == 800; }));
}

TEST_F(FireLoopback, TheServerFiresOnlyForTheSendersOwnEntity) {
    AsClient();
    // Raised by hand because the fire controller belongs to the client's own player; here the
    // event names the bot, which this client does not control.
    auto event = Net::PlayerAimedFireRequestEvent::Raise(*client, Net::GlobalTarget::OnlyServer);
    event->SetPlayer(clientBot->Entity());
    event->SetAimPosition({0, 0, 0});
    event->SetServerTime(1.0f);
    event.Send(*client);
    AsServer();
    // 20 steps are 0.67 s, ample for the event to arrive on loopback and for a shot to be
    // announced.
    for (int i = 0; i < 20; ++i) Step();
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(human->HP(), 1000);
}

}  // namespace
}  // namespace Ruvo::Match::Testing
