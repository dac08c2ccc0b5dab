/*
 * Checks how query replies decode into typed responses, and which route a query takes for a given
 * role and fetch type. The decoding test works on text alone. The fixture tests swap the lobby
 * client for a double that answers at once, so promises are read without pumping a loop. Each of
 * those tests sets the role first, then the lobby reply, then issues its query. Role and client
 * factory are static hooks shared by the whole process, which is why the fixture puts them back
 * when it goes.
 */
#include "backend/query/GQLModelsHelper.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "backend/codec/SocketIOUtils.h"
#include "backend/query/GQLQueryText.h"
#include "tests/support/TestRuntime.h"

using Harlo::Quindle::IQuindleLobbyClient;
using Harlo::Quindle::Quindle;
using Harlo::Quindle::GQL::GQLQueryText;
using Harlo::Quindle::GQL::GQLResponse;
using Harlo::Quindle::Utils::DataTrimType;
using Harlo::Quindle::Utils::SocketIOUtils;
using nlohmann::json;
using Ruvo::InMatch::Managers::GQLModelsHelper;
using FetchType = GQLModelsHelper::FetchType;

namespace {

struct Row {
    std::string id;
    int level = 0;
    QUINDLE_FIELDS(Row, id, level)
};

// Records the queries and answers each with a fixed lobby reply.
class RecordingLobby : public IQuindleLobbyClient {
public:
    // Read at the moment of each call, so a test sets it before issuing the query it is meant for.
    json reply = json::object();
    std::vector<std::string> queries;
    Engine::Promise<void> Connect(bool) override { return Engine::Promise<void>::Resolved(); }
    void Disconnect() override {}
    Engine::Promise<json> GQLReply(const std::string& query) override {
        queries.push_back(query);
        return Engine::Promise<json>::Resolved(reply);
    }
};

// Encodes the text and wraps it in double quotes, so the automatic trimming has to strip them
// before decoding. The parameter hides the `json` type alias inside this function.
GQLResponse<Row> Decode(const std::string& json) {
    return SocketIOUtils::Deserialize<GQLResponse<Row>>("\"" + SocketIOUtils::Serialize(json) + "\"", DataTrimType::Auto);
}

struct GQLModelsHelperTest : ::testing::Test {
    Engine::Testing::TestRuntime rt;
    RecordingLobby lobby;
    GQLModelsHelperTest() {
        Quindle::ResetForNewRuntime();
        // The factory hands out a pointer to a fixture member. The destructor body clears it while
        // `lobby` is still alive, since members are destroyed only after that body has run.
        Quindle::LobbyClientFactory = [this](auto&) { return &lobby; };
        Quindle::Init("http://127.0.0.1:1");
    }
    ~GQLModelsHelperTest() override {
        // The hook is static, so a test that chose the server role would otherwise pass it on to
        // the tests after it.
        GQLModelsHelper::IsDedicatedServer = [] { return false; };
        Quindle::LobbyClientFactory = nullptr;
        Quindle::ResetForNewRuntime();
    }
    void SetRole(bool dedicated) {
        // Captures the flag by value because the hook outlives this call.
        GQLModelsHelper::IsDedicatedServer = [dedicated] { return dedicated; };
    }
};

}  // namespace

TEST(GQLResponse, FirstItemsCountAndErrors) {
    const auto empty = Decode(R"({"items": [], "count": 0, "error": null})");
    EXPECT_FALSE(empty.IsError());
    // With no rows the default is a value-initialised Row: level 0 and an empty id.
    EXPECT_EQ(empty.FirstOrDefault().level, 0);
    EXPECT_EQ(empty.FirstOrDefault().id, "");
    try {
        empty.First();
        ADD_FAILURE() << "First() of an empty reply";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "No first item in query results");
    }
    // A missing `items` leaves the optional unset, unlike the empty list above, yet both accessors
    // must treat the two alike.
    const auto noItems = Decode(R"({"count": 0})");
    EXPECT_FALSE(noItems.items.has_value());
    EXPECT_THROW(noItems.First(), std::out_of_range);
    EXPECT_EQ(noItems.FirstOrDefault().level, 0);

    // What counts is whether `error` is non-null, not its text: an empty string is an error, while
    // null above is not.
    EXPECT_TRUE(Decode(R"({"items": [], "error": ""})").IsError());
    EXPECT_TRUE(Decode(R"({"error": "no table"})").IsError());

    const auto rows = Decode(R"({"items": [{"id": "a", "level": 3}, {"id": "b"}], "count": 2, "error": null})");
    EXPECT_EQ(rows.First().id, "a");
    EXPECT_EQ(rows.FirstOrDefault().level, 3);
    // A plain integer as item type, and text without the surrounding quotes that Decode adds, so
    // the automatic trimming has to take both forms. The count stands apart from the rows: 17 with
    // an empty list.
    const auto counted = SocketIOUtils::Deserialize<GQLResponse<int32_t>>(
        SocketIOUtils::Serialize(R"({"items": [], "count": 17, "error": null})"), DataTrimType::Auto);
    EXPECT_EQ(counted.count, 17);
    EXPECT_EQ(counted.FirstOrDefault(), 0);
}

TEST_F(GQLModelsHelperTest, RoutesByRoleAndFetchType) {
    // The extra pair of braces makes `items` an array with one object; with one pair fewer it
    // would be the object itself.
    lobby.reply = {{"status", 0}, {"gql", {{"items", {{{"id", "x"}}}}, {"count", 1}, {"error", nullptr}}}};
    struct Case {
        bool dedicated;
        FetchType fetch;
        bool debugRows;
        const char* expect;  // "empty", "lobby", "no link", "debug"
    };
    // A fetch type that excludes the current role gives an empty answer. Debug rows change nothing
    // on the client, and on a server without a link they do not prevent the rejection.
    for (const Case& c : {Case{true, FetchType::ClientOnly, false, "empty"},
                          Case{true, FetchType::ClientAndDedicatedServer, false, "no link"},
                          Case{true, FetchType::DedicatedServerOnly, true, "no link"},
                          Case{false, FetchType::DedicatedServerOnly, false, "empty"},
                          Case{false, FetchType::ClientOnly, false, "lobby"},
                          Case{false, FetchType::ClientAndDedicatedServer, true, "lobby"}}) {
        SCOPED_TRACE(std::string(c.expect) + (c.dedicated ? " on the server" : " on the client"));
        SetRole(c.dedicated);
        // Cleared for each case, so that "empty" proves nothing was sent and "lobby" sees exactly
        // its own query.
        lobby.queries.clear();
        std::optional<std::vector<Row>> debug;
        if (c.debugRows) debug = std::vector<Row>{{"d1", 1}, {"d2", 2}};
        auto p = GQLModelsHelper::GQL<Row>("from ruvans_data", c.fetch, debug);
        ASSERT_FALSE(p.IsPending());
        const std::string expect = c.expect;
        if (expect == "no link") {
            ASSERT_TRUE(p.IsRejected());
            EXPECT_EQ(Engine::ErrorMessage(p.GetError()), "Quindle ServerLink not initialized");
            continue;
        }
        ASSERT_TRUE(p.IsResolved()) << Engine::ErrorMessage(p.GetError());
        if (expect == "empty") {
            // The excluded side gets a real empty list rather than unset items, so a caller can
            // loop over it without a check.
            ASSERT_TRUE(p.Value().items.has_value());
            EXPECT_TRUE(p.Value().items->empty());
            EXPECT_EQ(p.Value().count, 0);
            EXPECT_FALSE(p.Value().IsError());
            EXPECT_TRUE(lobby.queries.empty());
        } else {
            EXPECT_EQ(lobby.queries, std::vector<std::string>{"from ruvans_data"});
            EXPECT_EQ(p.Value().First().id, "x");  // the lobby reply's `gql`, unwrapped
        }
    }
}

TEST_F(GQLModelsHelperTest, DebugRowsOnTheServerAreTheAnswerAndNothingIsSent) {
    SetRole(true);
    Quindle::InitServerLink();  // a link that was never connected: anything sent would be refused
    auto p = GQLModelsHelper::GQL<Row>("from npcs_data", FetchType::ClientAndDedicatedServer,
                                       std::vector<Row>{{"d1", 1}, {"d2", 2}});
    ASSERT_TRUE(p.IsResolved());
    // The count comes from the number of rows handed in: two rows give 2.
    EXPECT_EQ(p.Value().count, 2);
    EXPECT_EQ(p.Value().items->at(1).id, "d2");
    EXPECT_FALSE(p.Value().IsError());
}

TEST_F(GQLModelsHelperTest, TheLobbyRouteSendsEveryQueryAndKeepsAnErrorReply) {
    SetRole(false);
    // Neither the status 500 nor the error text rejects the promise; the error travels inside the
    // resolved response.
    lobby.reply = {{"status", 500}, {"reason", "bad"}, {"gql", {{"items", json::array()}, {"error", "no such table"}}}};
    auto a = GQLModelsHelper::GQL<Row>("from nope", FetchType::ClientOnly);
    auto b = GQLModelsHelper::GQL<Row>("from nope", FetchType::ClientOnly);
    EXPECT_EQ(lobby.queries.size(), 2u);  // nothing cached
    ASSERT_TRUE(a.IsResolved());
    EXPECT_TRUE(a.Value().IsError());
    // Without a `gql` part the query still resolves, but with `items` unset.
    lobby.reply = {{"status", 0}};
    auto none = GQLModelsHelper::GQL<Row>("from x", FetchType::ClientOnly);
    ASSERT_TRUE(none.IsResolved());
    EXPECT_FALSE(none.Value().items.has_value());
    // A string where the rows belong cannot be decoded, and that surfaces as a rejected promise
    // rather than an exception.
    lobby.reply = {{"gql", {{"items", "not rows"}}}};
    EXPECT_TRUE(GQLModelsHelper::GQL<Row>("from x", FetchType::ClientOnly).IsRejected());
}

TEST_F(GQLModelsHelperTest, IdsGoIntoQueriesOnlyAsPlainValues) {
    SetRole(false);
    auto ok = GQLModelsHelper::GQLWhereEquals<Row>("tournament_prizes_v2", "tournament_id", "T-2024_01",
                                                   FetchType::ClientOnly);
    EXPECT_TRUE(ok.IsResolved());
    // The value goes in without quotes, so nothing in the query text would mark where it ends.
    // Letters, digits, hyphen and underscore pass.
    EXPECT_EQ(lobby.queries, std::vector<std::string>{"from tournament_prizes_v2 where tournament_id == T-2024_01"});
    for (const char* bad : {"", "a b", "x\" or 1==1", "id;drop", "t\n1", "\xC3\xA9", "a==b"}) {
        SCOPED_TRACE(bad);
        auto p = GQLModelsHelper::GQLWhereEquals<Row>("open_tournament", "id", bad, FetchType::ClientOnly);
        ASSERT_TRUE(p.IsRejected());
        EXPECT_EQ(Engine::ErrorMessage(p.GetError()), GQLQueryText::InvalidValueMessage);
    }
    EXPECT_EQ(lobby.queries.size(), 1u);  // nothing else was sent
    // The table name is checked as well: its space means no query text is produced at all.
    EXPECT_FALSE(GQLQueryText::WhereEquals("open tournament", "id", "1").has_value());
}
