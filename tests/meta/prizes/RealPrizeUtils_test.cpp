// Real prizes: the catalogue index shared by concurrent loads, the won prizes joined from the
// codes and the catalogue, and the claim address with every value escaped.
#include "meta/prizes/RealPrizeUtils.h"

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "shell/bootstrap/Bootstrap.h"
#include "tests/match/core/LobbyDouble.h"
#include "tests/meta/account/AccountFixture.h"

using namespace Ruvo::OutOfMatch::RealPrizes;
using nlohmann::json;

namespace {

// Each test starts with one logged-in account, a claim link and an opener that records addresses
// instead of leaving the process. The lobby double holds queries until the test answers them, so a
// test can look at the state while a load is still pending.
class RealPrizesTest : public Ruvo::Testing::AccountFixture {
protected:
    void SetUp() override {
        AccountFixture::SetUp();
        Login(manager);  // "Pim", public id "pub-1"
        Bootstrap::Settings = std::make_shared<BootstrapSettings>();
        Bootstrap::Settings->ClaimSecretCodeLink = "https://prizes.example.invalid/claim";
        // The callback captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed. Returning true reports the address as opened.
        Engine::Application::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    // The opener and the settings are globals; they are cleared before the base fixture takes down
    // what it set up itself.
    void TearDown() override {
        Engine::Application::SetUrlOpener(nullptr);
        Bootstrap::Settings.reset();
        AccountFixture::TearDown();
    }
    static json Prize(const std::string& id, const std::string& name, const std::string& image) {
        return {{"prize_id", id}, {"display_name", name}, {"image_url", image}, {"description", ""}};
    }
    // The promise is taken first because the call sends the queries that the two replies answer.
    // It settles only once the codes and the catalogue are both in.
    void LoadWon(const json& codes, const json& catalogue) {
        auto won = RealPrizeUtils::GetOrCachePrizeDatas();
        lobby.AnswerRows("from account_prize_codes", codes);
        lobby.AnswerRows("from hard_prizes", catalogue);
        ASSERT_TRUE(won.IsResolved()) << Engine::ErrorMessage(won.GetError());
    }
    Ruvo::Testing::LobbyDouble lobby;
    Ruvo::Account::AccountManager manager;
    std::vector<std::string> opened;
};

}  // namespace

// Follows one catalogue through lookup before loading, shared load, lookup, failure and retry.
// Calls share a query only while it is pending; a call after it has settled sends a new one.
TEST_F(RealPrizesTest, TheCatalogueIndexIsSharedWhileLoadingAndNeededForLookups) {
    try {
        RealPrizeUtils::GetPrizeData("p1");
        // Reached only if the lookup does not throw. The message is compared as well, because
        // std::out_of_range, thrown for an unknown id in a loaded catalogue, is also a
        // std::logic_error.
        ADD_FAILURE();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Prizes are not cached yet");
    }
    auto first = RealPrizeUtils::CachePrizeInformation();
    auto second = RealPrizeUtils::CachePrizeInformation();
    // Two calls, one recorded query: the second call waits on the first one's reply, and that
    // single reply resolves both promises.
    EXPECT_EQ(lobby.queries, std::vector<std::string>{"hard_prizes"});
    lobby.AnswerRows("hard_prizes", json::array({Prize("p1", "Headphones", "https://cdn.example.invalid/h.png")}));
    EXPECT_TRUE(first.IsResolved());
    EXPECT_TRUE(second.IsResolved());
    EXPECT_EQ(RealPrizeUtils::GetPrizeData("p1").display_name, "Headphones");
    EXPECT_THROW(RealPrizeUtils::GetPrizeData("p2"), std::out_of_range);
    auto failed = RealPrizeUtils::CachePrizeInformation();
    // The reply arrives, but its error field is set, and that alone must reject the load.
    lobby.Answer("hard_prizes", {{"items", nullptr}, {"count", 0}, {"error", "gone"}});
    EXPECT_TRUE(failed.IsRejected());
    // The third query after the first load and the failed one. Had the failed load stayed in place
    // as the pending one, this call would join it and the count would stay at 2.
    RealPrizeUtils::CachePrizeInformation();
    EXPECT_EQ(lobby.queries.size(), 3u) << "a failed load frees the slot";
}

TEST_F(RealPrizesTest, WonPrizesJoinCodesAndCatalogue) {
    Engine::ScopedLogCapture log;
    // Four rows give two prizes: the repeated SECRET-1 with p1 collapses, SECRET-1 with p2 stays
    // because code and prize together form the key, and the row for "gone" has no catalogue entry
    // and is dropped.
    LoadWon(json::array({{{"code", "SECRET-1"}, {"prize_id", "p1"}}, {{"code", "SECRET-1"}, {"prize_id", "p1"}},
                         {{"code", "SECRET-1"}, {"prize_id", "p2"}}, {{"code", "SECRET-3"}, {"prize_id", "gone"}}}),
            json::array({Prize("p1", "Headphones", "h.png"), Prize("p2", "Shirt", "s.png")}));
    const auto won = RealPrizeUtils::GetCachedRealPrizeClientData();
    ASSERT_EQ(won.size(), 2u) << "a code won twice for one prize is listed once; one for two prizes twice";
    EXPECT_EQ(won[0].PrizeName, "Headphones");
    EXPECT_EQ(won[1].PrizeName, "Shirt");
    // The dropped row is reported by its prize id; the code is worth a prize to whoever reads it,
    // so it must stay out of the message.
    EXPECT_TRUE(log.Contains("Hard prize data not found for prize id: gone"));
    EXPECT_FALSE(log.Contains("SECRET")) << "codes reach no log";

    // The new code joins the kept list without a reload, 2 + 1 = 3, and p2 finds its name in the
    // catalogue already held.
    RealPrizeUtils::TryAddPrizeCode({"SECRET-4", "p2"});
    EXPECT_EQ(RealPrizeUtils::GetCachedRealPrizeClientData().size(), 3u);
    auto again = RealPrizeUtils::GetOrCachePrizeDatas();
    EXPECT_TRUE(again.IsResolved());
    EXPECT_EQ(lobby.queries.size(), 2u) << "both kept";
}

TEST_F(RealPrizesTest, TheClaimAddressEscapesEveryValue) {
    // Each value carries characters that would break the address: an unescaped & would end
    // PrizeCode after "A", the # would cut everything after "Gold cup", and the image address
    // brings a second AccountId of its own.
    LoadWon(json::array({{{"code", "A&B=C"}, {"prize_id", "p1"}}}),
            json::array({Prize("p1", "Gold cup #1", "https://cdn.example.invalid/c.png?AccountId=evil")}));
    EXPECT_TRUE(RealPrizeUtils::OpenClaimPrizeUrl("A&B=C"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0],
              "https://prizes.example.invalid/claim?AccountId=pub-1&AccountName=Pim"
              "&PrizeImageUrl=https%3A%2F%2Fcdn.example.invalid%2Fc.png%3FAccountId%3Devil"
              "&PrizeTitle=Gold%20cup%20%231&PrizeCode=A%26B%3DC");
    // A code that is not among the won prizes has no title or image to send, so nothing opens.
    EXPECT_FALSE(RealPrizeUtils::OpenClaimPrizeUrl("not won"));
    // Same won code as before, with only the scheme changed, so the refusal can come from nothing
    // else.
    Bootstrap::Settings->ClaimSecretCodeLink = "http://prizes.example.invalid/claim";
    Engine::ScopedLogCapture log;
    EXPECT_FALSE(RealPrizeUtils::OpenClaimPrizeUrl("A&B=C"));
    EXPECT_EQ(opened.size(), 1u) << "only an https claim page";
}

// The catalogue alone lists no prizes: an entry counts as won only through a code that names it.
TEST_F(RealPrizesTest, AnAccountWithoutCodesHasNoPrizes) {
    LoadWon(json::array(), json::array({Prize("p1", "Headphones", "h.png")}));
    EXPECT_TRUE(RealPrizeUtils::GetCachedRealPrizeClientData().empty());
}
