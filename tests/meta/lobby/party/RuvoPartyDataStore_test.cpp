// The party data store against the backend party store it reads (no lobby needed).
#include <gtest/gtest.h>

#include "backend/Quindle.h"
#include "backend/lobby/party/QuindlePartyStore.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "foundation/game/ProcessRole.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchContext.h"
#include "match/core/data/MatchTypeContent.h"
#include "meta/account/RuvanSkinsManager.h"
#include "backend/lobby/QuindleLobbyClient.h"
#include "contracts/lobby/LobbyMatchHooks.h"
#include "contracts/lobby/PartyHooks.h"
#include "meta/lobby/party/PartyEventListener.h"
#include "meta/lobby/party/PartyInstall.h"
#include "meta/lobby/party/RuvoPartyDataStore.h"
#include "tests/support/TestRuntime.h"

using namespace Ruvo::Lobby::Party;
using Harlo::Quindle::Lobby::QuindlePartyStore;

namespace {

// Checks the store that keeps a character, a skin and a ready flag per party member, alongside the
// backend store that knows who is in the party and who leads it. The two are filled separately:
// Party() replaces the backend's members, while UpdateMemberRuvan creates records by id. An id can
// therefore be in one and not in the other, and many cases turn on that difference. SetUp supplies
// the characters "zuko" and "kappa", the skin "kappa_gold" and the local id "me", then collects
// the store's events in `updates` and `readies`.
class PartyDataStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Harlo::Quindle::Quindle::ResetForNewRuntime();
        Harlo::Quindle::Quindle::Init("http://127.0.0.1:1");
        // The local player's id. Tests that name "me" as member or leader rely on it to mean this
        // client.
        Harlo::Quindle::Quindle::Client()->Session().PublicId = "me";
        Engine::Resources::SetRoot(std::string(RUVO_SOURCE_DIR) + "/content");
        auto* data = Engine::GameObject::Create("GameData")->AddComponent<Ruvo::Data::GameData>();
        Ruvo::Data::MatchTypeContent::BuildLoaders(false);
        rt.Step();
        for (const char* id : {"zuko", "kappa"}) {
            Ruvo::Data::BackendRuvanData row;
            row.ruvan_id = id;
            // The current row count serves as the index, so each added row gets the next free one.
            row.obsolete_index = static_cast<int>(data->Ruvans().size());
            data->AddRuvanData(row, false);
        }
        // Ties the skin to its character. This link is what lets a message carrying only
        // "kappa_gold" be stored as "kappa" plus a skin.
        Ruvo::Account::RuvanSkinBackendData skin;
        skin.skin_id = "kappa_gold";
        skin.ruvan_id = "kappa";
        Ruvo::Account::RuvanSkinsManager::Initialize({skin});
        updated = RuvoPartyDataStore::PartyMemberRuvanUpdated.Add([this](const std::string& id) { updates.push_back(id); });
        readyChanges = RuvoPartyDataStore::LocalPlayerReadyChanged.Add([this](bool r) { readies.push_back(r); });
    }
    // These stores are static and would outlast the fixture, so the party, skins, match selection
    // and content root are put back for the next test.
    void TearDown() override {
        QuindlePartyStore::ClearParty();
        Ruvo::Account::RuvanSkinsManager::ResetForTesting();
        Ruvo::Infrastructure::Services::MatchContext::ResetForTesting();
        Engine::Resources::SetRoot("");
        Harlo::Quindle::Quindle::ResetForNewRuntime();
    }
    // Clears first, so a call replaces the party instead of adding to it. Names derive from ids:
    // "p2" becomes "name-p2". The data store gets no records from this.
    static void Party(const std::vector<std::string>& ids, const std::string& leader) {
        QuindlePartyStore::ClearParty();
        for (const auto& id : ids) QuindlePartyStore::AddMember({id, "name-" + id, std::nullopt});
        QuindlePartyStore::SetPartyLeader(leader);
    }

    // Declared first, so the runtime is built before the log capture and destroyed after it.
    Engine::Testing::TestRuntime rt;
    Engine::ScopedLogCapture log;
    std::vector<std::string> updates;
    std::vector<bool> readies;
    Engine::CallbackId updated{}, readyChanges{};
};

}  // namespace

// The rows build on each other: the unknown id in the third must leave the "zuko" of the second,
// not the "kappa" of the first. No backend party is set, so the store takes characters for ids the
// backend doesn't list.
TEST_F(PartyDataStoreTest, ACharacterMessageStoresCharacterAndSkinAndUnknownCharactersAreDropped) {
    struct Case {
        const char* sent;
        // An empty skin means the member is known but wears none; nullopt is the answer for an id
        // without a record.
        std::optional<std::string> ruvan, skin;
    } cases[] = {
        {"kappa_gold", "kappa", "kappa_gold"},  // a skin: its character and the skin
        {"zuko", "zuko", ""},                    // a character without a skin
        {"no_such_ruvan", "zuko", ""},           // data from another player: logged, the last one kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        RuvoPartyDataStore::UpdateMemberRuvan("p2", c.sent);
        EXPECT_EQ(RuvoPartyDataStore::TryGetMemberRuvanId("p2"), c.ruvan);
        EXPECT_EQ(RuvoPartyDataStore::TryGetMemberSkinId("p2"), c.skin);
    }
    // Two events for three messages: the dropped one raises none, so listeners aren't told of a
    // change that didn't happen.
    EXPECT_EQ(updates, (std::vector<std::string>{"p2", "p2"}));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "unknown character \"no_such_ruvan\" from party member p2"));
    EXPECT_EQ(RuvoPartyDataStore::TryGetMemberRuvanId("never-seen"), std::nullopt);
}

// The backend party holds me, p2 and p3, while the data store starts with p2, p3, gone and left.
// The everyone-ready checks ignore the two who left, but the ready count goes over all stored
// records.
TEST_F(PartyDataStoreTest, ReadyCountsAndChecksFollowTheBackendPartyAndTheLeader) {
    Party({"me", "p2", "p3"}, "me");
    // "gone" and "left" were stored, then left the backend party; "left" was ready.
    for (const char* id : {"p2", "p3", "gone", "left"}) RuvoPartyDataStore::UpdateMemberRuvan(id, "zuko");
    // One flag is set before the steps begin, so the count with the leader runs 2, 3, 4 and back
    // to 3 rather than from 1.
    RuvoPartyDataStore::SetMemberReady("left", true);
    struct Step {
        const char* id;
        bool ready;
        bool notLeaderReady, allReady;
        int withLeader, withoutLeader;
    } steps[] = {
        {"p2", true, false, false, 2, 2},
        {"p3", true, true, false, 3, 3},  // "gone" does not hold the others back, "left" still counts
        {"me", true, true, true, 4, 4},   // the own id is stored on its own ready change
        {"p3", false, false, false, 3, 3},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.id) + (s.ready ? " ready" : " unready"));
        // "me" has no record until the third step, where its own ready creates one. Another
        // player's unknown id would only be logged.
        RuvoPartyDataStore::SetMemberReady(s.id, s.ready);
        EXPECT_EQ(RuvoPartyDataStore::IsEveryoneNotLeaderReady(), s.notLeaderReady);
        EXPECT_EQ(RuvoPartyDataStore::IsEveryoneIncludingLeaderReady(), s.allReady);
        EXPECT_EQ(RuvoPartyDataStore::ReadyPlayerCountWithLeader(), s.withLeader);
        EXPECT_EQ(RuvoPartyDataStore::ReadyPlayerCountWithoutLeader(), s.withoutLeader);
    }
    // The four ids stored at the start plus "me". Those who left the backend party still count
    // here.
    EXPECT_EQ(RuvoPartyDataStore::TotalPlayerCount(), 5);
    // One element per stored id, in storing order; those who left are empty records.
    const auto datas = RuvoPartyDataStore::GetPartyMemberDatas();
    // The size is asserted because the lines below index up to 4.
    ASSERT_EQ(datas.size(), 5u);
    EXPECT_EQ(datas[0].public_id, "p2");
    EXPECT_EQ(datas[0].name, "name-p2");
    // Index 2 is "gone" and 3 is "left". They keep their places, so callers must expect entries
    // without an id.
    EXPECT_EQ(datas[2].public_id, std::nullopt);
    EXPECT_EQ(datas[3].public_id, std::nullopt);
    EXPECT_EQ(datas[4].public_id, "me");

    readies.clear();
    RuvoPartyDataStore::ClearReadyState();
    // The local ready event fires with false once per stored record, five times here, and not just
    // once for "me".
    EXPECT_EQ(readies, std::vector<bool>(5, false));
    EXPECT_EQ(RuvoPartyDataStore::ReadyPlayerCountWithLeader(), 0);
}

TEST_F(PartyDataStoreTest, UnknownIdsAreLoggedAndChangeNothing) {
    RuvoPartyDataStore::UpdateMemberRuvan("p2", "zuko");
    // Drops the event from storing p2, so anything found later comes from the stranger's ready.
    updates.clear();
    RuvoPartyDataStore::SetMemberReady("stranger", true);
    // The message also lists the ids that do have records, here only p2.
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "Could not find party member data for stranger, registered members are p2"));
    EXPECT_TRUE(updates.empty());
    EXPECT_TRUE(readies.empty());
    EXPECT_FALSE(RuvoPartyDataStore::IsReady("stranger"));

    RuvoPartyDataStore::ClearPartyMemeber("stranger");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning,
                             "RuvoPartyDataStore: Cannot clear party member data, no such member: stranger"));
    RuvoPartyDataStore::ClearPartyMemeber("p2");
    EXPECT_EQ(RuvoPartyDataStore::TotalPlayerCount(), 0);
    // A cleared member reads like one never seen: the record is gone, not just emptied.
    EXPECT_EQ(RuvoPartyDataStore::TryGetMemberRuvanId("p2"), std::nullopt);
}

// An accepted type is written to the party store and to the match context, so both are read after
// each call. The unknown one must change neither and raise no event, which keeps the count at 1.
TEST_F(PartyDataStoreTest, TheLeadersMatchTypeIsAdoptedOnlyWhenTheGameKnowsIt) {
    int raised = 0;
    RuvoPartyDataStore::MatchTypeIdUpdated.Add([&] { ++raised; });
    RuvoPartyDataStore::UpdateMatchType("coin_rush");
    EXPECT_EQ(RuvoPartyDataStore::MatchTypeId(), "coin_rush");
    EXPECT_EQ(Ruvo::Infrastructure::Services::MatchContext::LobbySelectedMatchTypeId(), "coin_rush");
    RuvoPartyDataStore::UpdateMatchType("made_up_mode");
    EXPECT_EQ(RuvoPartyDataStore::MatchTypeId(), "coin_rush");
    EXPECT_EQ(Ruvo::Infrastructure::Services::MatchContext::LobbySelectedMatchTypeId(), "coin_rush");
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "unknown match type \"made_up_mode\""));
}

TEST_F(PartyDataStoreTest, TheInstallPutsThePartyBehindTheMatchAndShellHooks) {
    InstallParty();
    PartyEventListener* listener = PartyEventListener::CreatePersistent();
    InstallParty();  // idempotent: still one listener
    // CreatePersistent hands back the existing listener, so asking again is how the test sees that
    // the second install made no other.
    EXPECT_EQ(PartyEventListener::CreatePersistent(), listener);
    EXPECT_FALSE(PartyHooks::IsInParty());
    Party({"me", "p2", "p3"}, "me");
    // Sets the two stores apart: p2 is in both, "gone" has only a record, and p3 and "me" are only
    // in the backend party.
    for (const char* id : {"p2", "gone"}) RuvoPartyDataStore::UpdateMemberRuvan(id, "kappa_gold");
    EXPECT_TRUE(PartyHooks::IsInParty());
    EXPECT_EQ(PartyHooks::PartySize(), 3);
    EXPECT_EQ(PartyHooks::OwnPublicId(), "me");
    EXPECT_EQ(LobbyMatchHooks::PartyLeaderId(), "me");
    // Members the store knows; one who left has nothing to show and is left out.
    const auto members = PartyHooks::GetPartyMemberDatas();
    // The party size above is 3 but this list has 1 entry, because it needs both a record and
    // backend membership, and only p2 has both.
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].public_id, "p2");
    EXPECT_EQ(members[0].name, "name-p2");
    EXPECT_EQ(PartyHooks::TryGetMemberRuvanId("p2"), "kappa");
    EXPECT_EQ(PartyHooks::TryGetMemberSkinId("p2"), "kappa_gold");

    EXPECT_FALSE(LobbyMatchHooks::AreAllOtherMembersReady());
    RuvoPartyDataStore::SetMemberReady("p2", true);
    // p3 is in the party but has no record, so p2's flag alone decides the answer.
    EXPECT_TRUE(LobbyMatchHooks::AreAllOtherMembersReady());
    LobbyMatchHooks::ClearPartyReadyState();
    EXPECT_FALSE(RuvoPartyDataStore::IsReady("p2"));

    rt.Step();
    // Off the dedicated server the listener lives through a frame; the next test has the opposite
    // case.
    EXPECT_EQ(PartyEventListener::Instance(), listener);
}

TEST_F(PartyDataStoreTest, OnTheDedicatedServerTheInvitationListenerGoes) {
    // Must be set before the frames below run, as the role decides whether the listener stays.
    ProcessRole::SetDedicatedServer(true);
    // The handle can be tested after the object is destroyed, which a plain pointer would not
    // allow.
    Engine::Handle<PartyEventListener> listener(PartyEventListener::CreatePersistent());
    rt.Step();
    rt.Step();
    // The role is process-wide, so it is restored before the checks and later tests don't run as a
    // server.
    ProcessRole::SetDedicatedServer(false);
    EXPECT_EQ(PartyEventListener::Instance(), nullptr);
    EXPECT_FALSE(listener);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "Destroying PartyEventListener"));
}
