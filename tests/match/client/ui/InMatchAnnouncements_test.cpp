/*
 * Feeds kills straight into InMatchAnnouncementsManager and reads back the banners it has on
 * screen, stepping game time by hand. The fake match view decides what kind of match it is, who
 * the local player is and whether the assets are loaded, and it records the spectate requests; the
 * skins fake decides the avatars. Kill builds the event and Shown reads the single banner as four
 * strings. A banner holds back those behind it, so tests that send several kills must let time
 * pass between their checks.
 */
#include "match/client/ui/InMatchAnnouncementsManager.h"

#include <gtest/gtest.h>

#include <map>

#include "contracts/account/IRuvanSkinsManager.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "match/client/ui/MatchUITemplates.h"
#include "tests/match/client/support/FakeMatchClientView.h"
#include "tests/match/players/PlayersFixture.h"

using namespace Ruvo::Match;

namespace {

// Answers only the two lookups the avatars need; the remaining methods return empty strings. An
// unknown player or skin also gives an empty string.
class Skins : public IRuvanSkinsManager {
public:
    // The two maps form a chain from player id to skin id to avatar. Filling only the first gives
    // a player a skin without an image, as the "skin_gone" test does.
    std::map<int, std::string> skinByPlayer;
    std::map<std::string, std::string> avatarBySkin;
    std::string GetMatchSkinIdByPlayerId(int playerId) const override {
        auto it = skinByPlayer.find(playerId);
        return it == skinByPlayer.end() ? std::string() : it->second;
    }
    std::string GetRuvanCurrentSkinId(const std::string&) const override { return {}; }
    std::string GetMatchRuvan(const std::string&) const override { return {}; }
    std::string GetMatchWeapon(const std::string&) const override { return {}; }
    std::string GetAvatarImage(const std::string& skinId) const override {
        auto it = avatarBySkin.find(skinId);
        return it == avatarBySkin.end() ? std::string() : it->second;
    }
    std::string GetSound(const std::string&, SoundType) const override { return {}; }
    std::string GetAttackEffect(const std::string&, Alignment, bool) const override { return {}; }
};

class KillFeedTest : public Testing::PlayersFixture {
protected:
    void SetUp() override {
        // Set ahead of the base SetUp so that it is in place while the base builds the match.
        environment = MatchEnvironment::AuthorityAndClient;
        PlayersFixture::SetUp();
        IRuvanSkinsManager::Install(&skins);
        RegisterMatchUITemplates();
        // Gives the characters the sprites avatar0 and avatar1, the images a banner falls back on
        // for a player without a skin.
        for (int i = 0; i < 2; ++i) AddCharacter({})->SetAvatarImage("avatar" + std::to_string(i));
        killer = &Spawn(0, 0);
        victim = &Spawn(1, 1);
        view.players = {killer, victim};
        view.local = killer;
        // Assigned directly, which is enough here because the feed is created afterwards. Kills
        // that come while this is false are ignored.
        view.basicAssets = true;
        feed = Engine::GameObject::Create("Feed")->AddComponent<InMatchAnnouncementsManager>();
        feed->_announcementTemplate = InMatchAnnouncementTemplateName;
        feed->_stormAvatar = "storm";
        rt.Step();
    }
    void TearDown() override {
        IRuvanSkinsManager::Install(nullptr);
        PlayersFixture::TearDown();
    }

    PlayerKilledData Kill(const std::string& killerName = "Ana", const std::string& killerRuvan = "ruvan0") const {
        // An empty killer ruvan stands for the storm and also turns the killer's id into 0, so
        // Kill("", "") is a death without a killing player.
        return {killerName, "Bo", killerRuvan, "ruvan1", killerRuvan.empty() ? 0 : killer->Id(), victim->Id()};
    }
    // The banner on screen: killer name, victim name, killer image, victim image.
    std::vector<std::string> Shown() const {
        auto banners = feed->ActiveAnnouncements();
        // None or several banners give an empty list, which can't equal the four expected strings,
        // so the comparison fails instead of reading the wrong banner.
        if (banners.size() != 1) return {};
        auto* b = banners.front();
        return {b->_killerAvatar.Get()->_name.Get()->GetText(), b->_deadAvatar.Get()->_name.Get()->GetText(),
                b->_killerAvatar.Get()->_image.Get()->Sprite(), b->_deadAvatar.Get()->_image.Get()->Sprite()};
    }

    Testing::FakeMatchClientView view;
    Skins skins;
    Engine::ScopedLogCapture log;
    Player* killer = nullptr;
    Player* victim = nullptr;
    InMatchAnnouncementsManager* feed = nullptr;
};

}  // namespace

TEST_F(KillFeedTest, BannersShowWhoKilledWhomWithTheirAvatars) {
    // Only the victim has a skin, so its avatar must win over the character's avatar1, while the
    // killer keeps avatar0.
    skins.skinByPlayer[victim->Id()] = "skin_b";
    skins.avatarBySkin["skin_b"] = "skin_b_avatar";
    struct Case {
        const char* name;
        PlayerKilledData kill;
        std::vector<std::string> shown;
    } cases[] = {
        {"a player, the victim in a skin", Kill(), {"Ana", "Bo", "avatar0", "skin_b_avatar"}},
        {"the storm", Kill("", ""), {"Storm", "Bo", "storm", "skin_b_avatar"}},
        {"markup in a name stays text", Kill("<color=red>X</color>"), {"<color=red>X</color>", "Bo", "avatar0", "skin_b_avatar"}},
    };
    // Each case has to run its banner out, since one still on screen would make the next wait and
    // Shown would read the old names. The 80 steps of 0.05 s make 4 s.
    for (const auto& c : cases) {
        feed->PlayerKilled(c.kill);
        EXPECT_EQ(Shown(), c.shown) << c.name;
        EXPECT_FALSE(feed->ActiveAnnouncements().front()->_killerAvatar.Get()->_name.Get()->RichText()) << c.name;
        rt.StepFrames(4 * 20, 0.05);  // the banner's 3 s are over
        EXPECT_TRUE(feed->ActiveAnnouncements().empty()) << c.name;
    }
}

TEST_F(KillFeedTest, AnUnknownCharacterOrSkinShowsNoImageAndSpectatingStillFollows) {
    // The local player has to be the one killed for spectating to start.
    view.local = victim;
    // Each side fails differently: the killer has a skin without an avatar, the victim has no skin
    // and a character id nobody has. Both names must still show, each with an empty image and its
    // own logged error.
    skins.skinByPlayer[killer->Id()] = "skin_gone";
    PlayerKilledData kill = Kill();
    kill.DeadRuvanId = "no_such_ruvan";
    feed->PlayerKilled(kill);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Ana", "Bo", "", ""}));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "No avatar for the skin 'skin_gone'"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "No character 'no_such_ruvan'"));
    EXPECT_EQ(view.spectateActivations, 1);
    EXPECT_EQ(view.spectateKills, (std::vector<std::pair<int, int>>{{victim->Id(), killer->Id()}}));
}

TEST_F(KillFeedTest, FiveKillsInASecondShowOneAfterAnotherForTheFullTime) {
    // The kills come 0.2 s apart, far quicker than banners end, so all but the first must queue.
    for (int i = 0; i < 5; ++i) {
        feed->PlayerKilled(Kill("K" + std::to_string(i)));
        rt.Step(0.2);
    }
    std::vector<std::string> order;
    double endedAt = 0.0;
    // Starts at 1.0 because the loop above already used 5 × 0.2 s. Five banners of 3 s then end
    // near 15 s, and the limit of 20 s leaves room to see an overrun.
    for (double t = 1.0; t < 20.0; t += 0.05) {
        rt.Step(0.05);
        auto banners = feed->ActiveAnnouncements();
        ASSERT_LE(banners.size(), 1u);
        if (!banners.empty()) {
            const std::string name = banners.front()->_killerAvatar.Get()->_name.Get()->GetText();
            // A banner stays for many steps, so a name is noted only when it differs from the last
            // one; a banner coming back later would add a second entry.
            if (order.empty() || order.back() != name) order.push_back(name);
            endedAt = t;
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"K0", "K1", "K2", "K3", "K4"}));
    EXPECT_NEAR(endedAt, 15.0, 0.2);
    EXPECT_TRUE(feed->PendingAnnouncements().empty());
}

TEST_F(KillFeedTest, AShortDurationStillLivesForItsAnimations) {
    // The 0.3 s asked for is raised to 0.6 s. After 11 steps of 0.05 s, at 0.55 s, the banner is
    // still there; two more bring it to 0.65 s and it is gone.
    feed->_announcementDuration = 0.3f;
    feed->PlayerKilled(Kill());
    ASSERT_EQ(feed->ActiveAnnouncements().size(), 1u);
    EXPECT_FLOAT_EQ(feed->ActiveAnnouncements().front()->DisplayTime(), 0.6f);
    rt.StepFrames(11, 0.05);
    EXPECT_EQ(feed->ActiveAnnouncements().size(), 1u);
    rt.StepFrames(2, 0.05);
    EXPECT_TRUE(feed->ActiveAnnouncements().empty());
}

TEST_F(KillFeedTest, SpectatingAndBannersByMatchKind) {
    struct Case {
        const char* name;
        bool teams, respawn, assetsLoaded, localIsVictim;
        bool banner;
        int spectateActivations;
    } cases[] = {
        {"free for all, the local player killed", false, false, true, true, true, 1},
        {"team match: no banner, spectate still starts", true, false, true, true, false, 1},
        {"respawn match: no spectate", false, true, true, true, true, 0},
        {"before the basic assets: ignored", false, false, false, true, false, 0},
        {"another player killed", false, false, true, false, true, 0},
    };
    for (const auto& c : cases) {
        view.teams = c.teams;
        view.respawn = c.respawn;
        view.basicAssets = c.assetsLoaded;
        view.local = c.localIsVictim ? victim : killer;
        // The fake turns `spectate` on when asked to activate, so both it and the counter are
        // cleared to start every case outside spectate mode.
        view.spectate = false;
        view.spectateActivations = 0;
        feed->PlayerKilled(Kill());
        EXPECT_EQ(!feed->ActiveAnnouncements().empty(), c.banner) << c.name;
        EXPECT_EQ(view.spectateActivations, c.spectateActivations) << c.name;
        rt.StepFrames(4 * 20, 0.05);
    }
}

TEST_F(KillFeedTest, KillsOfUnknownPlayersAreLoggedAndSkipped) {
    view.local = victim;
    // Already spectating, so a kill would normally be passed on to the camera; an unknown victim
    // must stop that as well.
    view.spectate = true;
    PlayerKilledData kill = Kill();
    kill.DeadPlayerId = 42;
    feed->PlayerKilled(kill);
    EXPECT_EQ(view.spectateActivations, 0);
    EXPECT_TRUE(view.spectateKills.empty());
    EXPECT_TRUE(log.Contains("No player 42"));
    // A killer not in the match: the camera hears of no killer.
    kill = Kill();
    kill.KillerPlayerId = 77;
    feed->PlayerKilled(kill);
    // One entry in all: the first kill added none, and the unknown killer 77 is passed on as 0.
    EXPECT_EQ(view.spectateKills, (std::vector<std::pair<int, int>>{{victim->Id(), 0}}));
}

TEST_F(KillFeedTest, OnTheServerKillsAreRefused) {
    // The feed tells the server side by the lack of a client, and must log the error and leave
    // without a banner.
    view.hasClient = false;
    feed->PlayerKilled(Kill());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Warning: PlayerKilledEvent was sent to server, but why?"));
    EXPECT_TRUE(feed->ActiveAnnouncements().empty());
}
