// The faults a player meets on the road, in the real client in a window against the dev backend:
// the backend gone during the login, the lobby socket dropped during match-making and during the
// match, the match server killed mid-match, and the results push that never comes. In each the
// client recovers as a person sees it (its pop-ups, the lobby again, the score screen), and no
// currency is lost or doubled: the account the backend's store holds after the fault is the one
// before it plus one application of the match's results, and the client's next login shows it.
#include <map>
#include <regex>

#include "tests/app/WindowClientFixture.h"

namespace {

using Ruvo::App::Testing::WindowClientFixture;
using Json = nlohmann::json;

constexpr const char* kFailure = "Handling startup flow failure: ";
constexpr const char* kResetRuns = "AppResetManager: Reset app executing...";
constexpr const char* kReauth = "Quindle: Lobby: Client: Performing reauth";
constexpr const char* kResultsReceived = "Quindle: Lobby: Client: Received message of type ClientMatchResultsGenericMessage";
constexpr const char* kFetching = "Timed out waiting for match results event - trying to fetch manually...";
constexpr const char* kScoreScreen = "ToScreen=MatchScoreScreen";
constexpr const char* kMatchEnded = "EVENT: Match_End ";
constexpr const char* kPendingStart = "ConnectToRemoteServerFlow: Got pending start message";
// The lobby's analytics event names the account's balances as the client holds them.
constexpr const char* kEnterLobby = "EVENT: Enter_Lobby ";

// The balances of an account, as the backend's store or the client has them.
using Balances = std::map<std::string, long long>;

std::string ShowBalances(const Balances& b) {
    std::string out;
    for (const auto& [k, v] : b) out += k + "=" + std::to_string(v) + " ";
    return out;
}

Balances FromRecord(const Json& record) {
    const Json& res = record.at("resources");
    return {{"coins", res.at("ruvo_coins").get<long long>()}, {"gems", res.at("gems").get<long long>()},
            {"stars", res.at("stars").get<long long>()},      {"xp", res.at("xp").get<long long>()},
            {"passes", record.at("match_passes").get<long long>()}};
}

// The numbers `names` of the client's last `event` line (an analytics event's properties), by
// name; empty when it logged none.
std::map<std::string, long long> LastEventNumbers(const std::string& output, const char* event,
                                                  const std::vector<std::string>& names) {
    const auto at = output.rfind(event);
    if (at == std::string::npos) return {};
    const std::string line = output.substr(at, output.find('\n', at) - at);
    std::map<std::string, long long> out;
    for (const std::string& name : names) {
        std::smatch m;
        if (std::regex_search(line, m, std::regex(" " + name + "=(-?[0-9]+)"))) out[name] = std::stoll(m[1]);
    }
    return out;
}

// The balances the client's last "Enter_Lobby" event names; empty when it logged none.
Balances FromLastLobbyEvent(const std::string& output) {
    const std::vector<std::pair<std::string, std::string>> keys{
        {"coins", "RuvoCoinsBalance"}, {"gems", "GemsBalance"}, {"stars", "StarsBalance"}, {"xp", "XPBalance"},
        {"passes", "PassBalance"}};
    std::vector<std::string> names;
    for (const auto& [key, name] : keys) names.push_back(name);
    const auto numbers = LastEventNumbers(output, kEnterLobby, names);
    Balances b;
    for (const auto& [key, name] : keys)
        if (auto it = numbers.find(name); it != numbers.end()) b[key] = it->second;
    return b;
}

// The numbers of the client's last "Match_End" event (the results it applied), by name; empty
// when it logged none.
std::map<std::string, long long> LastMatchEnd(const std::string& output) {
    return LastEventNumbers(output, kMatchEnded, {"Rank", "RvcEarned", "StarsEarned", "XpEarned"});
}

class RoadFaultsInWindowTest : public WindowClientFixture {
protected:
    bool StartsClientInSetUp() override { return true; }

    // The one account the client's device has in the backend's store.
    std::string AccountId() {
        const Json accounts = backend->Get("/__test/accounts");
        EXPECT_EQ(accounts.size(), 1u) << "one device, one account: " << accounts.dump();
        return accounts.empty() ? std::string() : accounts[0].at("id").get<std::string>();
    }
    Balances Stored() { return FromRecord(backend->Get("/__test/account_record", {{"id", AccountId()}})); }

    // Short matches: a time limit and two slots (the player and one bot).
    void ShortMatches(int seconds = 10) {
        Json settings = Json::array();
        for (const char* type : {"battle_royale", "grab_time", "rooftop_madness", "coin_rush", "teleport_royale"})
            settings.push_back({{"match_type", type}, {"max_match_time", seconds}});
        backend->Post("/__test/lobby/matchmake_options",
                      {{"max_players", 2}, {"models", {{"match_settings_v1", settings}}}});
    }

    // The client started again on its device: its login's lobby shows `want`.
    void ExpectNextLoginShows(const Balances& want) {
        StopClient();
        ASSERT_NO_FATAL_FAILURE(StartClient());
        ASSERT_TRUE(ChainToTheLobby(20.0)) << "the next start did not reach the lobby";
        EXPECT_EQ(ShowBalances(FromLastLobbyEvent(client->Output())), ShowBalances(want));
    }

    // The store after a match whose results the client applied: the balances before plus those
    // results once (a match pass used), the rank the one the match's server sent for it.
    void ExpectAppliedOnce(const Balances& before) {
        const auto end = LastMatchEnd(client->Output());
        ASSERT_EQ(end.size(), 4u) << "the client applied no results";
        Balances want = before;
        want["coins"] += end.at("RvcEarned");
        want["stars"] += end.at("StarsEarned");
        want["xp"] += end.at("XpEarned");
        want["passes"] -= 1;
        EXPECT_EQ(ShowBalances(Stored()), ShowBalances(want));

        const Json matches = backend->Get("/__test/orchestrator/matches");
        ASSERT_EQ(matches.size(), 1u);
        const Json stored = backend->Get("/__test/orchestrator/results", {{"match_id", matches[0].at("match_id")}});
        ASSERT_FALSE(stored.at("results").empty()) << "the match's server sent no results";
        for (const auto& row : stored["results"][0]["results"]["PlayerResults"]) {
            if (row.value("AccountId", "") == AccountId()) {
                EXPECT_EQ(row.at("Rank").get<long long>(), end.at("Rank"));
            }
        }
    }

    // The first start to the lobby, where the client's balances are the store's.
    Balances ToTheLobby() {
        ClickThroughToTheLobby();
        if (HasFatalFailure()) return {};
        const Balances before = Stored();
        EXPECT_EQ(ShowBalances(FromLastLobbyEvent(client->Output())), ShowBalances(before));
        return before;
    }
};

// The backend goes away while the client's start-up chain is on its way to the login: the login
// fails with the "ERROR" pop-up, which stays (no reset behind the player's back) while the
// backend comes back; its OK resets the client, whose chain then logs in to the lobby. The
// device has one account (the store kept across the backend's restart), the same in the store,
// in the lobby and at the next login.
TEST_F(RoadFaultsInWindowTest, TheBackendGoneAtLoginShowsTheErrorAndItsResetLogsInOnceItIsBack) {
    ASSERT_TRUE(UntilLogged(kTerms, 15.0));
    backend->Stop();
    ASSERT_TRUE(ClickUntil(640, 520, kAfterTerms, 10.0)) << "Accept took no click";
    ASSERT_TRUE(UntilLogged(kFailure, 20.0));
    EXPECT_TRUE(Logged("Startup: Logging in..."));

    // The pop-up: its panel, and its OK button below the message.
    const Rgb panel{32, 36, 58}, button{242, 184, 31};
    const auto popup = ShotWhen(540, 480, button, "error-popup.png");
    EXPECT_TRUE(Near(popup.At(540, 480), button)) << Show(popup.At(540, 480));
    EXPECT_TRUE(Near(popup.At(320, 180), panel)) << Show(popup.At(320, 180));

    std::string error;
    ASSERT_TRUE(backend->Restart(&error)) << error;
    client->Poll();
    EXPECT_FALSE(Logged(kResetRuns)) << "the client reset before the pop-up was closed";
    EXPECT_TRUE(Near(x.Grab().At(540, 480), button)) << "the pop-up went away by itself";

    ASSERT_TRUE(ClickUntil(640, 500, kResetRuns, 10.0)) << "the pop-up's OK took no click";
    ASSERT_TRUE(ChainToTheLobby(20.0)) << "the reset's chain did not reach the lobby";
    EXPECT_EQ(Count("Startup: Login success..."), 1u);

    const Balances stored = Stored();
    EXPECT_EQ(ShowBalances(FromLastLobbyEvent(client->Output())), ShowBalances(stored));
    ASSERT_NO_FATAL_FAILURE(ExpectNextLoginShows(stored));
}

// The lobby socket drops while the backend starts the match, and again in the match: each time
// the client re-authenticates, every numbered event reaches it (the backend's session has all of
// them acknowledged), the match goes on to its end and its pushed results are applied once.
TEST_F(RoadFaultsInWindowTest, TheLobbySocketDroppedInMatchMakingAndInTheMatchReauthenticatesAndLosesNoEvent) {
    const Balances before = ToTheLobby();
    ASSERT_FALSE(HasFatalFailure());
    const std::string id = AccountId();
    ShortMatches();

    ASSERT_TRUE(ClickUntil(1110, 630, kPlayed, 10.0)) << "Play took no click";
    ASSERT_TRUE(UntilLogged(kPendingStart, 10.0));
    backend->Post("/__test/disconnect", {{"nsp", "/mm"}, {"mode", "destroy"}});
    ASSERT_TRUE(UntilLogged(kReauth, 15.0)) << "no re-authentication after the drop in match-making";
    ASSERT_TRUE(UntilLogged(kMatchStarted, 30.0)) << "the match did not start after the drop";

    backend->Post("/__test/disconnect", {{"nsp", "/mm"}, {"mode", "transport"}});
    ASSERT_TRUE(UntilLogged(kReauth, 15.0, 2)) << "no re-authentication after the drop in the match";
    // A numbered event the socket missed (sent only when asked for again).
    backend->Post("/__test/lobby/events", {{"id", id}, {"events", {{{"n", "message"}, {"d", Json::object()}}}}, {"skip", {0}}});

    ASSERT_TRUE(UntilLogged(kMatchEnded, 40.0)) << "the match's results were not applied";
    EXPECT_TRUE(Logged(kScoreScreen));
    EXPECT_TRUE(Logged(kResultsReceived));
    EXPECT_FALSE(Logged(kFetching)) << "the pushed results were missed";
    EXPECT_EQ(Count("MatchManager: Leaving the match for the next scenes"), 1u);
    EXPECT_FALSE(Logged("OOOPS")) << "the match was left";

    Json session;
    EXPECT_TRUE(Until([&] {
        session = backend->Get("/__test/lobby/session", {{"id", id}});
        return session.value("connected", false) && session.value("acked", -2) + 1 == session.value("next", -1);
    }, 15.0)) << "numbered events left unacknowledged: " << session.dump();

    ASSERT_NO_FATAL_FAILURE(ExpectAppliedOnce(before));
    ASSERT_NO_FATAL_FAILURE(ExpectNextLoginShows(Stored()));
}

// The match server is killed in the match: the client finds its server gone and comes back to
// the lobby, without results (the store unchanged), never hanging in the match.
TEST_F(RoadFaultsInWindowTest, TheServerKilledMidMatchTakesTheClientBackToTheLobby) {
    const Balances before = ToTheLobby();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NO_FATAL_FAILURE(PlayIntoAMatch());

    std::string matchId;
    for (const auto& m : backend->Get("/__test/orchestrator/matches"))
        if (m.value("running", false)) matchId = m.at("match_id").get<std::string>();
    ASSERT_FALSE(matchId.empty());
    backend->Post("/__test/orchestrator/stop_match", {{"match_id", matchId}, {"signal", "SIGKILL"}});

    // The lost server (its frames stop): the match left and the reconnect offered, whose try
    // finds no server and resets the client to the lobby.
    ASSERT_TRUE(UntilLogged("ClientReconnectOffer: Offering to reconnect to the last match", 12.0));
    EXPECT_TRUE(Logged("MatchManager: Removing the match, reason 0")) << "not left over a bad connection";
    const Rgb button{242, 184, 31};
    const auto offer = ShotWhen(540, 480, button, "reconnect-offer.png");
    EXPECT_TRUE(Near(offer.At(540, 480), button)) << "no reconnect pop-up: " << Show(offer.At(540, 480));
    ASSERT_TRUE(ClickUntil(640, 500, "ClientReconnectOffer: Reconnecting failed", 30.0)) << "the reconnect hangs";
    ASSERT_TRUE(UntilLogged(kLobby, 30.0, 2)) << "the client did not come back to the lobby";
    EXPECT_FALSE(Logged(kResultsReceived));
    EXPECT_EQ(ShowBalances(Stored()), ShowBalances(before)) << "a match without results changed the account";
    EXPECT_EQ(ShowBalances(FromLastLobbyEvent(client->Output())), ShowBalances(before));
    ASSERT_NO_FATAL_FAILURE(ExpectNextLoginShows(before));
}

// The backend keeps the match's results from the lobby socket: 5 s after the match the client
// fetches them over HTTP, shows its score screen and applies them once.
TEST_F(RoadFaultsInWindowTest, TheResultsPushThatNeverComesIsFetchedOverHttp) {
    const Balances before = ToTheLobby();
    ASSERT_FALSE(HasFatalFailure());
    ShortMatches();
    backend->Post("/__test/match_results_push", {{"mode", "withhold"}});
    ASSERT_NO_FATAL_FAILURE(PlayIntoAMatch());

    ASSERT_TRUE(UntilLogged("MatchManager: Removing the match", 40.0));
    const auto removed = Clock::now();
    ASSERT_TRUE(UntilLogged(kFetching, 15.0)) << "no fetch after the wait";
    EXPECT_GE(std::chrono::duration<double>(Clock::now() - removed).count(), 4.0) << "fetched before the 5 s";
    ASSERT_TRUE(UntilLogged(kMatchEnded, 10.0)) << "the fetched results were not applied";
    EXPECT_TRUE(Logged(kScoreScreen));
    EXPECT_FALSE(Logged(kResultsReceived));
    EXPECT_FALSE(Logged("Fetching the match results failed"));
    EXPECT_EQ(backend->Get("/__test/http_bodies", {{"path", "/get_match_results"}}).size(), 1u);

    ASSERT_NO_FATAL_FAILURE(ExpectAppliedOnce(before));
    ASSERT_NO_FATAL_FAILURE(ExpectNextLoginShows(Stored()));
}

}  // namespace
