// The dedicated server's link against the dev backend's link port over real socket.io.
#include "backend/serverlink/QuindleServerLink.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "backend/Quindle.h"
#include "backend/query/GQLModelsHelper.h"
#include "tests/backend/BackendFixture.h"

using namespace Harlo::Quindle;
using ServerLink::QuindleServerLink;
using nlohmann::json;

namespace {

struct Results {
    std::string match_id;
    std::vector<std::string> winners;
    QUINDLE_FIELDS(Results, match_id, winners)
};

struct PlayerResults {
    std::string account_id;
    int currency = 0;
    bool is_tournament = false;
    QUINDLE_FIELDS(PlayerResults, account_id, currency, is_tournament)
};

struct CallReply {
    // Starts at -1 so that a check for 0 passes only if the reply really carried a status.
    int status = -1;
    int value = 0;
    QUINDLE_FIELDS(CallReply, status, value)
};

struct Row {
    std::string id;
    QUINDLE_FIELDS(Row, id)
};

class ServerLinkTest : public Testing::BackendFixture {
protected:
    // Brings the link up and leaves it in `link` for the test. It returns void because the ASSERT
    // macros need that; a failed one leaves only this function, not the calling test.
    void ConnectLink() {
        Quindle::InitServerLink();
        link = Quindle::ServerLink();
        ASSERT_NE(link, nullptr);
        connected = link->Connect(backend->LinkUrl(), "link-credential-42");
        // Connect only starts the work: before the first pump there cannot have been an
        // acknowledgement.
        EXPECT_FALSE(link->IsConnected());
        waitOn = link->Connection()->Io();
        // Until the acknowledgement the link does not count as connected.
        ASSERT_TRUE(PumpUntil([&] {
            // Runs on every poll, so it also catches a moment in which the link calls itself
            // connected while the promise is still open.
            if (link->IsConnected()) {
                EXPECT_TRUE(connected.IsResolved());
            }
            return connected.IsResolved();
        }));
        EXPECT_TRUE(link->IsConnected());
    }
    // The backend's own view of its links, which lets a test check what arrived rather than what
    // the link believes it sent.
    json Servers() { return backend->Get("/__test/link/servers"); }
    json Received(const std::string& event) { return backend->Received(event, "link"); }

    // Borrowed from the facade and never deleted here; null until ConnectLink has run.
    QuindleServerLink* link = nullptr;
    Engine::Promise<void> connected;
};

}  // namespace

TEST_F(ServerLinkTest, AuthenticatesOnConnectAndNoLongerCountsAsConnectedAfterADrop) {
    int raised = 0;
    ConnectLink();
    // Added after the connection is up, so the count covers only what follows; the drop below must
    // leave it at 0.
    link->Connected.Add([&] { ++raised; });
    const auto auth = Received("auth");
    ASSERT_EQ(auth.size(), 1u);
    EXPECT_EQ(auth[0]["ack"], true);
    EXPECT_EQ(DecodePayload(auth[0]["args"][0]), json({{"id", "link-credential-42"}}));
    EXPECT_EQ(Servers()[0]["linkId"], "link-credential-42");
    // The credential never reaches the log.
    for (const auto& line : log.Sink().Lines()) EXPECT_EQ(line.text.find("link-credential-42"), std::string::npos) << line.text;

    backend->Post("/__test/disconnect", {{"server", "link"}, {"nsp", "/"}});
    // Waits on the socket's flag and then checks the link's own. The two differ, since an open
    // socket that has not authenticated is not a connected link.
    ASSERT_TRUE(PumpUntil([&] { return !link->Connection()->Connected(); }));
    EXPECT_FALSE(link->IsConnected());
    EXPECT_EQ(raised, 0);
}

TEST_F(ServerLinkTest, InitializeGameRaisesTheConfigurationAndStatusMessagesGoOut) {
    ConnectLink();
    std::vector<std::string> configs;
    link->InitializeGameRequested.Add([&](const std::string& c) { configs.push_back(c); });
    const json config = {{"match_type", "battle_royale"}, {"players", 4}};
    ASSERT_EQ(backend->Post("/__test/link/initialize_game", {{"config", config}})["count"], 1);
    ASSERT_TRUE(PumpUntil([&] { return !configs.empty(); }));
    // Compared as parsed JSON, so key order and spacing in the raised text do not matter.
    EXPECT_EQ(json::parse(configs[0]), config);

    link->NotifyServerAvailable();
    link->SetStatusLine("Process startup complete");
    link->NotifyReadyForConnections();
    // Ready is the last of the three messages and socket.io keeps their order, so once it shows,
    // the earlier two have arrived as well.
    ASSERT_TRUE(PumpUntil([&] { return Servers()[0]["ready"] == true; }));
    EXPECT_EQ(Received("available")[0]["args"], json::array());  // no payload at all
    EXPECT_EQ(Received("game_ready")[0]["args"], json::array());
    EXPECT_EQ(Servers()[0]["statuses"], json::array({"Process startup complete"}));
    EXPECT_TRUE(log.Contains("Quindle.ServerLink: Setting status: Process startup complete"));
    EXPECT_TRUE(log.Contains("Notifying ServerLink we are ready for connections"));
}

TEST_F(ServerLinkTest, CallBodiesGoAsTextAsARecordsJsonAndAsNull) {
    ConnectLink();
    // Only this endpoint gets a prepared reply, which is how the value 5 below is known to come
    // from it.
    backend->Post("/__test/link/call_reply", {{"ep", "with_text"}, {"reply", {{"status", 0}, {"value", 5}}}});
    // A string body is taken as finished text: it must arrive character for character, not encoded
    // a second time.
    auto text = link->Call<CallReply>("with_text", std::string(R"({"already":"json"})"));
    auto record = link->Call<CallReply>("with_record", PlayerResults{"acc-1", 30, true});
    auto none = link->Call<CallReply>("without_body");
    ASSERT_TRUE(PumpUntil([&] { return !text.IsPending() && !record.IsPending() && !none.IsPending(); }));
    ASSERT_TRUE(text.IsResolved()) << Engine::ErrorMessage(text.GetError());
    EXPECT_EQ(text.Value().value, 5);
    EXPECT_EQ(record.Value().status, 0);
    const auto calls = Received("call");
    // Stops the test here if a call is missing, because the lines below index all three in the
    // order they were sent.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(DecodePayload(calls[0]["args"][0]), json({{"ep", "with_text"}, {"body", R"({"already":"json"})"}}));
    const json second = DecodePayload(calls[1]["args"][0]);
    // A record travels as a string that holds JSON, so it takes a second parse to get at its
    // fields.
    ASSERT_TRUE(second["body"].is_string());
    EXPECT_EQ(json::parse(second["body"].get<std::string>()),
              json({{"account_id", "acc-1"}, {"currency", 30}, {"is_tournament", true}}));
    EXPECT_TRUE(DecodePayload(calls[2]["args"][0])["body"].is_null());
    EXPECT_TRUE(log.Contains("Quindle: ServerLink: Call: without_body, payload: "));
    EXPECT_TRUE(log.Contains("Quindle: ServerLink: Call Response: with_text, response: "));
}

TEST_F(ServerLinkTest, QueriesGoOverTheLinkOnTheDedicatedServer) {
    ConnectLink();
    Ruvo::InMatch::Managers::GQLModelsHelper::IsDedicatedServer = [] { return true; };
    auto rows = Ruvo::InMatch::Managers::GQLModelsHelper::GQL<Row>(
        "from ruvans_data where is_enabled == True",
        Ruvo::InMatch::Managers::GQLModelsHelper::FetchType::ClientAndDedicatedServer);
    // Asks the link directly, without the helper. The backend's refusal comes back as a resolved
    // response that carries an error, just as on the lobby route.
    auto bad = link->GQL<Row>("select everything");
    ASSERT_TRUE(PumpUntil([&] { return !rows.IsPending() && !bad.IsPending(); }));
    // Put back before the checks below, since an ASSERT that fails there would leave the test at
    // once.
    Ruvo::InMatch::Managers::GQLModelsHelper::IsDedicatedServer = [] { return false; };
    ASSERT_TRUE(rows.IsResolved()) << Engine::ErrorMessage(rows.GetError());
    EXPECT_EQ(rows.Value().count, 2);
    EXPECT_EQ(rows.Value().First().id, "ruvan_scout");
    ASSERT_TRUE(bad.IsResolved());
    EXPECT_TRUE(bad.Value().IsError());
    EXPECT_TRUE(log.Contains(" : Quindle GQL: from ruvans_data where is_enabled == True"));
}

// How the link goes down: a mode of the backend's disconnect control, or the backend process
// killed and started again on the same ports.
struct DropCase {
    const char* Name;
    const char* Mode;  // null: restart the backend
};

// Adds the drop parameter to the link fixture, so one test body runs once for each way of losing
// the connection.
class ServerLinkDropTest : public ServerLinkTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(ServerLinkDropTest, ResultsKeptWhileDownArriveExactlyOnceAfterANewAuthWithTheCallsAfterThem) {
    const DropCase c = GetParam();
    ConnectLink();
    int raised = 0;
    link->Connected.Add([&] { ++raised; });
    if (c.Mode) backend->Post("/__test/disconnect", {{"server", "link"}, {"nsp", "/"}, {"mode", c.Mode}});
    else backend->Kill();
    // Waits until the link has noticed the drop; otherwise the submissions below could go straight
    // out instead of being kept.
    ASSERT_TRUE(PumpUntil([&] { return !link->Connection()->Connected(); }));
    EXPECT_FALSE(link->IsConnected());

    link->SubmitMatchResults(Results{"match-7", {"acc-1"}}, "match-7");
    auto apply = link->Call<CallReply>("apply_player_match_results", PlayerResults{"acc-1", 12, false});
    auto skill = link->Call<CallReply>("modify_skill_points", PlayerResults{"acc-1", 0, false});
    link->SetStatusLine("after the results");
    // Four are waiting: the results, the two calls and the status line. Only the first counts as
    // results, hence the 1 below.
    EXPECT_EQ(link->PendingDeliveries(), 4u);
    EXPECT_EQ(link->PendingResults(), 1u);
    auto delivered = link->WhenResultsDelivered(20.0);
    if (!c.Mode) {
        // Gone for a while: the link keeps trying, then the backend listens again.
        for (int i = 0; i < 40; ++i) Pump(0.1);
        // 40 frames of 0.1 s make 4 s, well inside the 20 s window, so the promise must be neither
        // resolved nor given up yet.
        EXPECT_TRUE(delivered.IsPending());
        std::string error;
        ASSERT_TRUE(backend->Restart(&error)) << error;
    }
    ASSERT_TRUE(Settle(delivered));
    ASSERT_TRUE(delivered.IsResolved()) << Engine::ErrorMessage(delivered.GetError());
    ASSERT_TRUE(PumpUntil([&] { return !apply.IsPending() && !skill.IsPending(); }));
    EXPECT_TRUE(apply.IsResolved());
    EXPECT_TRUE(skill.IsResolved());
    EXPECT_TRUE(link->IsConnected());
    EXPECT_EQ(link->PendingDeliveries(), 0u);

    // Gathered over every server entry, so that a second copy filed under another connection would
    // be counted too.
    json results = json::array();
    for (const auto& s : Servers())
        for (const auto& r : s["results"]) results.push_back(r);
    ASSERT_EQ(results.size(), 1u);  // exactly once
    EXPECT_EQ(results[0]["match_id"], "match-7");
    // In order, after the link authenticated again (a restarted backend saw only the new auth).
    const json all = backend->Get("/__test/received", {{"server", "link"}, {"kind", "event"}});
    std::vector<std::string> events;
    for (const auto& r : all) events.push_back(r["event"]);
    std::vector<std::string> expected{"auth", "match_results", "call", "call", "server_status"};
    // A backend that stayed up saw both authentications, which makes six events; a restarted one
    // has only the five since its start.
    if (c.Mode) expected.insert(expected.begin(), "auth");
    EXPECT_EQ(events, expected);
    EXPECT_FALSE(log.Contains(Engine::LogLevel::Error, "could not be sent"));
    EXPECT_EQ(raised, 0);  // the re-authentication is not a new connection for listeners
}

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(EveryKindOfDrop, ServerLinkDropTest,
                         ::testing::Values(DropCase{"ServerDisconnect", "namespace"},
                                           DropCase{"ServerDisconnectAndClose", "close"},
                                           DropCase{"TransportClose", "transport"}, DropCase{"TcpCut", "destroy"},
                                           DropCase{"BackendRestarted", nullptr}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ServerLinkTest, ALinkThatDroppedAuthenticatesAgainOnItsOwn) {
    ConnectLink();
    backend->Post("/__test/disconnect", {{"server", "link"}, {"nsp", "/"}});
    // The drop has to be seen first, or the next wait would pass at once on the old connection.
    ASSERT_TRUE(PumpUntil([&] { return !link->Connection()->Connected(); }));
    ASSERT_TRUE(PumpUntil([&] { return link->IsConnected(); }));
    // One from ConnectLink and one that the link sent without any call from the test.
    EXPECT_EQ(Received("auth").size(), 2u);
}

TEST_F(ServerLinkTest, ResultsThatCannotGoWithinTheWindowAreLoggedAsAnErrorWithTheMatchId) {
    ConnectLink();
    // The backend is not started again in this test, so the kept results can only run out of time.
    backend->Kill();
    ASSERT_TRUE(PumpUntil([&] { return !link->Connection()->Connected(); }));
    link->SubmitMatchResults(Results{"match-9", {}}, "match-9");
    auto apply = link->Call<CallReply>("apply_player_match_results", PlayerResults{"acc-1", 12, false});
    auto delivered = link->WhenResultsDelivered(20.0);
    // 25 s of real time on the test clock, in half-second frames.
    for (int i = 0; i < 50 && delivered.IsPending(); ++i) Pump(0.5);
    // The 20 s window is over after about 40 half-second frames; the loop above allows 50 before
    // this check.
    ASSERT_TRUE(delivered.IsRejected());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "the results of match match-9 could not be sent"));
    // Zero here means given up, not delivered: the expired window empties the queue.
    EXPECT_EQ(link->PendingDeliveries(), 0u);
    // What waited behind the results fails with them.
    EXPECT_TRUE(apply.IsRejected());
}

TEST_F(ServerLinkTest, KeptResultsCountAsDeliveredOnlyOnceTheBackendAcknowledgedTheCallsAfterThem) {
    ConnectLink();
    // The backend still receives this call but leaves it unanswered, which separates "sent" from
    // "acknowledged".
    backend->Post("/__test/link/withhold_call", {{"ep", "apply_player_match_results"}, {"withhold", true}});
    backend->Post("/__test/disconnect", {{"server", "link"}, {"nsp", "/"}});
    ASSERT_TRUE(PumpUntil([&] { return !link->Connection()->Connected(); }));
    link->SubmitMatchResults(Results{"match-8", {"acc-1"}}, "match-8");
    auto apply = link->Call<CallReply>("apply_player_match_results", PlayerResults{"acc-1", 12, false});
    auto delivered = link->WhenResultsDelivered(20.0);
    // Back and sent, but the call after the results is never answered.
    ASSERT_TRUE(PumpUntil([&] { return link->IsConnected() && link->PendingDeliveries() == 0; }));
    ASSERT_TRUE(PumpUntil([&] { return !Received("call").empty(); }));
    EXPECT_EQ(Received("match_results").size(), 1u);
    for (int i = 0; i < 10; ++i) Pump();
    // The queue is empty and the backend has the results, yet the promise stays open because the
    // call behind them has no answer.
    EXPECT_TRUE(delivered.IsPending());
    for (int i = 0; i < 50 && delivered.IsPending(); ++i) Pump(0.5);
    // Rejected although the results did arrive: without the acknowledgement the link cannot count
    // them as delivered and logs the same error as for results that were never sent.
    ASSERT_TRUE(delivered.IsRejected());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "the results of match match-8 could not be sent"));
}

TEST(ServerLinkCredential, ComesFromTheCommandLineOrElseTheEnvironment) {
    ::unsetenv(QuindleServerLink::ServerIdEnvironmentVariable);
    // With neither source present the result is an empty string, not a failure. The variable is
    // cleared first because the machine running the test may have it set.
    EXPECT_EQ(QuindleServerLink::ServerIdFromCommandLineOrEnvironment(""), "");
    ::setenv(QuindleServerLink::ServerIdEnvironmentVariable, "from-env", 1);
    EXPECT_EQ(QuindleServerLink::ServerIdFromCommandLineOrEnvironment(""), "from-env");
    // The variable is still set here, so this shows that the command line wins over it.
    EXPECT_EQ(QuindleServerLink::ServerIdFromCommandLineOrEnvironment("from-cli"), "from-cli");
    ::unsetenv(QuindleServerLink::ServerIdEnvironmentVariable);
}
