// Bots on a composed dedicated server wear skins drawn from the skin data its start-up chain
// loaded from the backend: some bots wear one, some keep the default look, and each skin is one
// of its bot's character.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "match/core/MatchManager.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/players/Player.h"
#include "meta/account/RuvanSkinsManager.h"
#include "tests/match/composition/ComposedServerFixture.h"

namespace Ruvo::Testing {
namespace {

using Ruvo::Match::MatchManager;

class BotSkinsTest : public ComposedServerFixture {
protected:
    // Player id -> (character id, skin id) of every bot, once all are made.
    std::map<int, std::pair<std::string, std::string>> BotsOfMatch(int seed, int bots) {
        std::map<int, std::pair<std::string, std::string>> out;
        backend->Post("/__test/link/initialize_game", {{"config", BotsOnlyConfig("battle_royale", seed, bots)}});
        const bool made = PumpUntil([&] {
            auto* manager = MatchManager::Current();
            auto* entities = manager ? manager->PlayerEntitiesManager() : nullptr;
            return entities && static_cast<int>(entities->Players().size()) == bots;
        });
        EXPECT_TRUE(made);
        if (!made) return out;
        for (auto* player : MatchManager::Current()->PlayerEntitiesManager()->Players())
            if (auto* p = dynamic_cast<Ruvo::Match::Player*>(player)) out[p->Id()] = {p->RuvanId(), p->SkinId()};
        return out;
    }
};

TEST_F(BotSkinsTest, BotsWearSkinsOfTheirCharactersFromTheServersSkinData) {
    StartServer();
    const auto& skinsByRuvan = Ruvo::Account::RuvanSkinsManager::AuthoritySkinIdsByRuvanId;
    ASSERT_FALSE(skinsByRuvan.empty()) << "the start-up chain loaded no skin data";
    ASSERT_GT(Ruvo::Account::RuvanSkinsManager::AuthoritySettings.bot_skin_chance, 0.0f);
    const auto bots = BotsOfMatch(7, 8);
    ASSERT_EQ(bots.size(), 8u);
    int dressed = 0;
    for (const auto& [id, bot] : bots) {
        const auto& [ruvan, skin] = bot;
        if (skin.empty()) continue;
        ++dressed;
        const auto skins = skinsByRuvan.find(ruvan);
        ASSERT_NE(skins, skinsByRuvan.end()) << "bot " << id << " of " << ruvan << " wears " << skin;
        EXPECT_EQ(std::set<std::string>(skins->second.begin(), skins->second.end()).count(skin), 1u)
            << "bot " << id << " of " << ruvan << " wears " << skin;
    }
    EXPECT_GT(dressed, 0);
    EXPECT_LT(dressed, 8) << "the chance is below 1: some bots keep the default look";
}

}  // namespace
}  // namespace Ruvo::Testing
