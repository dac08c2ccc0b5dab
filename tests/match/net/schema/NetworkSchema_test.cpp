// The declarations: type ids, property counts and filters, templates, registries,
// names, text forms and the dispatch to listener interfaces.
#include <set>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "match/net/schema/NetworkAssemblies.h"
#include "match/net/schema/NetworkAssets.h"
#include "match/net/schema/NetworkScenes.h"
#include "tests/match/net/schema/SchemaTestSupport.h"

namespace Ruvo::Match::Net {
namespace {

using namespace Testing;

// Ids run in one sequence over three kinds: command 1, events 2 to 40, states 41 to 44. The
// expected values are literals, so renumbering a type or changing a listed property count or
// sender rule fails here.
TEST(NetworkSchema, TypeIdsCountsAndSenderRules) {
    const Schema& schema = *NetworkSchema::Shared();
    std::set<uint16_t> events;
    // A missing id ends the test at once, since ASSERT_NE returns. The table loop below relies on
    // this: its ids all lie in 2 to 40, so it uses FindEvent's result without a null check.
    for (uint16_t id = 2; id <= 40; ++id) {
        const EventSchema* e = schema.FindEvent(id);
        ASSERT_NE(e, nullptr) << id;
        events.insert(id);
    }
    EXPECT_EQ(events.size(), 39u);
    struct EventCase {
        uint16_t id;
        const char* name;
        size_t properties;
        SenderRule rule;
    };
    const EventCase cases[] = {
        {2, "PlayerAimedFireRequestEvent", 4, SenderRule::OnlyClients},
        {4, "MatchEndedEvent", 1, SenderRule::Everyone},
        {7, "Reset", 0, SenderRule::Everyone},
        {8, "PlayerReadyForMatchEvent", 0, SenderRule::OnlyClients},
        {9, "PlayerConnectedEvent", 0, SenderRule::OnlyClients},
        {10, "PlayerKilledEvent", 6, SenderRule::OnlyServer},
        {19, "PlayerAutoAimFireRequestEvent", 3, SenderRule::OnlyClients},
        {23, "AttackCreated", 8, SenderRule::OnlyServer},
        {25, "PickupsCreated", 8, SenderRule::OnlyServer},
        {32, "DebugServerToClientData", 6, SenderRule::OnlyServer},
        {34, "NonePlayerEntityCreated", 6, SenderRule::OnlyServer},
        {40, "PlayerEffectEnded", 2, SenderRule::OnlyServer},
    };
    for (const EventCase& c : cases) {
        const EventSchema* e = schema.FindEvent(c.id);
        EXPECT_EQ(e->name, c.name);
        EXPECT_EQ(e->properties.size(), c.properties) << c.name;
        EXPECT_EQ(e->senderRule, c.rule) << c.name;
    }
    struct StateCase {
        uint16_t id, templateId;
        const char* name;
        size_t properties;
        // The expected width is the bit length of the property count itself: 19 is 10011 in
        // binary, so 5 bits; 5 and 4 need 3; 2 needs 2.
        int propertyIdBits;
    };
    const StateCase states[] = {
        {41, 3, "Player", 19, 5}, {42, 2, "MatchTeamData", 5, 3}, {43, 4, "TerritoryController", 4, 3}, {44, 1, "Storm", 2, 2}};
    for (const StateCase& c : states) {
        const StateSchema* s = schema.FindState(c.id);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_EQ(s->name, c.name);
        EXPECT_EQ(s->properties.size(), c.properties);
        EXPECT_EQ(s->propertyIdBits, c.propertyIdBits);
        EXPECT_EQ(s->packetMaxBits, 512);
        EXPECT_EQ(s->packetMaxProperties, 16);
        // Compares addresses: the lookup by template must give the very object found by type id.
        // The two numberings are unrelated in order, as Storm is type 44 but template 1.
        EXPECT_EQ(schema.StateOfTemplate(c.templateId), s);
    }
    const CommandSchema* command = schema.FindCommand(1);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->name, "PlayerMovementCommand");
    EXPECT_EQ(command->input.size() + command->result.size() + command->localResult.size(), 5u);
}

TEST(NetworkSchema, OnlyThePlayersSpeedIsKeptFromItsController) {
    const Schema& schema = *NetworkSchema::Shared();
    for (uint16_t id = 41; id <= 44; ++id) {
        for (const PropertyDef& def : schema.FindState(id)->properties) {
            // Both the state and the name must match, so a property called Speed on another state
            // would still be expected to go to everyone.
            const bool speed = id == IPlayer::Type && def.name == "Speed";
            EXPECT_EQ(def.filter, speed ? ReplicationFilter::EveryoneExceptController : ReplicationFilter::Everyone)
                << def.name;
            EXPECT_EQ(def.priority, 1);
        }
    }
}

TEST(NetworkSchema, ScenesAssetsAndAssemblies) {
    EXPECT_EQ(NetworkScenes::GetSceneIndex("Match"), 13);
    EXPECT_EQ(NetworkScenes::GetSceneName(0), "Startup");
    // 79 is the last index of the 80 scenes, which makes 80 the first one that must throw below.
    EXPECT_EQ(NetworkScenes::GetSceneName(79), "AuthorityResourcesArenaDefaultTeleportRoyale0");
    // The doubled t in "Tournamentt" is part of the expected name; changing it here alone breaks
    // the match.
    EXPECT_EQ(NetworkScenes::GetSceneName(59), "AuthorityResourcesArenaTournamenttBaseBusters0");
    EXPECT_EQ(NetworkScenes::AllScenes().size(), 80u);
    // An unknown name throws as an index past the end does, so callers get no sentinel value to
    // test for.
    EXPECT_THROW(NetworkScenes::GetSceneIndex("Nowhere"), std::out_of_range);
    EXPECT_THROW(NetworkScenes::GetSceneName(80), std::out_of_range);

    EXPECT_EQ(NetworkAssets::Player::ToString(), "Player");
    // Property names are C strings, so they need EXPECT_STREQ; EXPECT_EQ on two char pointers
    // would compare addresses.
    EXPECT_STREQ(NetworkAssets::Player::HP, "HP");
    EXPECT_STREQ(NetworkAssets::MatchTeamData::BaseHit, "BaseHit");
    EXPECT_EQ(NetworkAssets::AttackBounced::ToString(), "AttackBounced");
    EXPECT_STREQ(NetworkAssets::PlayerMovementCommand::Input::Move, "Move");
    EXPECT_STREQ(NetworkAssets::PlayerMovementCommand::Result::Position, "Position");
    EXPECT_EQ(NetworkAssets::PlayerMovementCommand::ToString(), "PlayerMovementCommand");
    EXPECT_EQ(NetworkAssets::Combine(NetworkAssets::Player::Asset, NetworkAssets::Player::Speed), "Player.Speed");
    EXPECT_EQ(NetworkAssets::Combine("a", "b", "c"), "a.b.c");
    EXPECT_FALSE(NetworkAssemblies::AllAssemblies().empty());
}

TEST(NetworkSchema, TextForms) {
    EXPECT_EQ(Take<Reset>()->ToString(), "[Reset]");
    auto bounced = Take<AttackBounced>();
    bounced->SetId(7);
    bounced->SetBounceCount(2);
    // Properties that were never set are printed too, with their zero values, and the order is
    // fixed: both positions stand between the two values set above.
    EXPECT_EQ(bounced->ToString(), "[AttackBounced Id=7 BouncePosition=(0, 0, 0) AimPosition=(0, 0, 0) BounceCount=2]");
}

class TeleportListener : public GlobalEventListener {
public:
    int teleports = 0;
    int32_t status = 0;
    void OnEvent(PlayerTeleportEvent&) override { ++teleports; }
    void OnEvent(TeleportersStatusEvent& e) override { status = e.GetStatus(); }
};

// Implements the bare listener base without the handlers for particular events. Its counter would
// reveal a dispatch that fell back to the general OnEvent(NetEvent&).
class PlainListener : public INetListener {
public:
    int calls = 0;
    void OnEvent(NetEvent&) override { ++calls; }
};

TEST(NetworkSchema, AnEventReachesListenersOfItsInterfaceOnly) {
    TeleportListener teleport;
    PlainListener plain;
    auto status = Take<TeleportersStatusEvent>();
    status->SetStatus(5);
    const EventSchema& schema = status->Schema();
    schema.dispatch(*status, teleport);
    schema.dispatch(*status, plain);
    auto killed = Take<PlayerKilledEvent>();
    // PlayerKilledEvent has no override in TeleportListener, so this call must leave both of its
    // fields as they were.
    killed->Schema().dispatch(*killed, teleport);  // the empty base handler
    EXPECT_EQ(teleport.status, 5);
    EXPECT_EQ(teleport.teleports, 0);
    EXPECT_EQ(plain.calls, 0);
}

TEST(NetworkSchema, PooledEventsAreTypedAndComeBackClean) {
    const EventSchema& schema = *NetworkSchema::Shared()->FindEvent(DoorStatusUpdate::Type);
    DoorStatusUpdate* first = nullptr;
    {
        // The inner scope drops the reference at its closing brace, which sends the event back to
        // its pool with 12 and true last written in it.
        auto door = Take<DoorStatusUpdate>();
        door->SetId(12);
        door->SetIsOpened(true);
        // Kept for comparing addresses after the scope; it no longer owns or holds the event, so
        // it must not be dereferenced there.
        first = door.Get();
    }
    // A lower bound, because the pool belongs to the shared schema and other tests in the same
    // process may have left events in it.
    EXPECT_GE(schema.pool->Available(), 1u);
    auto again = Take<DoorStatusUpdate>();
    // The same address proves that the object was reused, which gives the two checks below their
    // meaning: without a reset they would see 12 and true.
    EXPECT_EQ(again.Get(), first);
    EXPECT_EQ(again->GetId(), 0);
    EXPECT_FALSE(again->GetIsOpened());
}

}  // namespace
}  // namespace Ruvo::Match::Net
