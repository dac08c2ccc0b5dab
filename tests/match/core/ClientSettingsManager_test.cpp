/*
 * Checks how the client settings row is fetched, cached and replaced. The lobby double records
 * each query and the test supplies the reply by hand, so a promise can be examined before and
 * after its answer. The cache is static and outlives a test, which is why the fixture clears it on
 * both sides of each one.
 */
#include "match/core/ClientSettingsManager.h"

#include <gtest/gtest.h>

#include "tests/match/core/LobbyDouble.h"
#include "tests/support/TestRuntime.h"

using namespace Ruvo::Match;
using nlohmann::json;

namespace {

class ClientSettingsManagerTest : public ::testing::Test {
protected:
    void SetUp() override { ClientSettingsManager::ResetForTesting(); }
    void TearDown() override { ClientSettingsManager::ResetForTesting(); }
    Engine::Testing::TestRuntime rt;
    Ruvo::Testing::LobbyDouble lobby;
};

}  // namespace

TEST_F(ClientSettingsManagerTest, TheRowIsFetchedOnceAndPrecacheFetchesAgain) {
    // EXPECT_THROW checks the type alone, so the inner catch compares the message and throws again
    // for the outer check.
    EXPECT_THROW(
        {
            try {
                ClientSettingsManager::GetCachedClientSettings();
            } catch (const std::logic_error& e) {
                EXPECT_STREQ(e.what(), "Client settings model is not cached yet!");
                throw;
            }
        },
        std::logic_error);

    auto first = ClientSettingsManager::GetClientSettings();
    EXPECT_EQ(lobby.queries, (std::vector<std::string>{"from client_settings_v1"}));
    lobby.AnswerRows("from client_settings_v1", json::array({{{"match_connect_timeout", 0},
                                                              {"match_search_timeout", 7.5},
                                                              {"faq_link", "https://help"},
                                                              {"ping_bad", 250},
                                                              {"show_ping", ""}}}));
    ASSERT_TRUE(first.IsResolved());
    EXPECT_EQ(first.Value().faq_link, "https://help");
    // A stored 0 counts as not set and gives the default of 20 s, while the 7.5 s search timeout
    // is used as it stands.
    EXPECT_FLOAT_EQ(first.Value().MatchConnectTimeoutOrDefault(), 20.0f);
    EXPECT_FLOAT_EQ(first.Value().MatchSearchTimeoutOrDefault(), 7.5f);

    auto second = ClientSettingsManager::GetClientSettings();
    EXPECT_TRUE(second.IsResolved());
    // Still one query: the second call was answered from the cache.
    EXPECT_EQ(lobby.queries.size(), 1u);
    EXPECT_EQ(ClientSettingsManager::GetCachedClientSettings().ping_bad, 250);

    auto again = ClientSettingsManager::PrecacheClientSettings();
    EXPECT_EQ(lobby.queries.size(), 2u);
    // The new row replaces the cached one, so the timeout moves from the default 20 s to 5 s.
    lobby.AnswerRows("from client_settings_v1", json::array({{{"match_connect_timeout", 5}}}));
    EXPECT_TRUE(again.IsResolved());
    EXPECT_FLOAT_EQ(ClientSettingsManager::GetCachedClientSettings().MatchConnectTimeoutOrDefault(), 5.0f);
}

TEST_F(ClientSettingsManagerTest, AFailedOrEmptyReplyRejectsAndCachesNothing) {
    auto failed = ClientSettingsManager::PrecacheClientSettings();
    lobby.Fail("from client_settings_v1", "lobby request timed out");
    EXPECT_TRUE(failed.IsRejected());
    // The failure left nothing cached, so this call has to send a query of its own. Its reply
    // arrives but holds no row, which is also a rejection.
    auto empty = ClientSettingsManager::GetClientSettings();
    lobby.AnswerRows("from client_settings_v1", json::array());
    ASSERT_TRUE(empty.IsRejected());
    EXPECT_EQ(Engine::ErrorMessage(empty.GetError()), "No first item in query results");
    EXPECT_THROW(ClientSettingsManager::GetCachedClientSettings(), std::logic_error);
}
