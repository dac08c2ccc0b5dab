// The road rewards displayer: each ceremony's appear and disappear triggers, its canvas drawn
// only while a ceremony is on, the promise that settles only once the disappear animation has ended, a known character's power skipped to its
// end by the first close, and one displayer per run.
#include <gtest/gtest.h>

#include <fstream>

#include "backend/codec/JsonRecord.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "meta/account/RuvanLevelEconomyStore.h"
#include "meta/account/transactions/RuvanTransactions.h"
#include "meta/shop/roads/ProgressionRoadsRewardsDisplayer.h"
#include "tests/meta/account/RewardFixture.h"

namespace Ruvo::Testing {
namespace {

using Account::RoadRewardType;
using Account::SingleRewardCeremony;
using OutOfMatch::Screens::Roads::BuildProgressionRoadsRewardsDisplayer;
using D = OutOfMatch::Screens::Roads::ProgressionRoadsRewardsDisplayer;

// A flying power effect that flies when the test says so.
class FlyingPower : public Ruvo::UI::FlyingResources {
public:
    // Flies nothing: it keeps the two counts it was given, and the test raises the arrival itself
    // through FirstCurrencyReachedTarget.
    void Activate(int currencyCount, int emissionCount, const glm::vec3&, const glm::vec3&) override {
        count = currencyCount;
        emissions = emissionCount;
    }
    void Destroy() override { Engine::Destroy(&GetGameObject()); }
    int count = 0, emissions = 0;
};

// Each test starts with a newly built displayer, so its trigger counts start at zero; the helpers
// below read that displayer's own widgets.
class RewardsDisplayerTest : public RewardFixture {
protected:
    // The economy table goes into its store before the displayer is built. If the build returns
    // null, the fatal assertion keeps the test body from running, while TearDown still runs.
    void SetUp() override {
        RewardFixture::SetUp();
        // Reads the development backend's table from the source tree. A file that can't be opened
        // gives nothing to read, on which nlohmann::json::parse throws, so the test fails here and
        // not later with an empty store.
        std::ifstream in(std::string(RUVO_SOURCE_DIR) + "/devbackend/tables/ruvan_level_economy.json");
        Account::RuvanLevelEconomyStore::SetRuvanLevelsEconomy(
            Harlo::Quindle::Utils::JsonRecord::FromJson<std::vector<Account::RuvanLevelEconomy>>(
                nlohmann::json::parse(in), Harlo::Quindle::Utils::JsonMode::Socket));
        displayer = BuildProgressionRoadsRewardsDisplayer();
        ASSERT_NE(displayer, nullptr);
    }
    // Asks Instance() and not the displayer member, because a test may have destroyed the
    // displayer already, which leaves the member dangling. Destruction takes effect with the frame
    // step, so the step comes before the store is reset.
    void TearDown() override {
        if (auto* d = D::Instance()) Engine::Destroy(&d->GetGameObject());
        rt.Step();
        Account::RuvanLevelEconomyStore::ResetForTesting();
        RewardFixture::TearDown();
    }
    // Counts firings since the displayer was built, not since the last ceremony. The expected 1
    // inside a loop therefore needs a trigger name that no earlier case has used.
    int Triggered(const char* name) const { return displayer->_rewardsAnimator.Get()->TriggerCount(name); }
    bool CloseEnabled() const { return displayer->_closeButton.Get()->Interactable(); }
    std::string Amount() const { return displayer->_amountText.Get()->GetText(); }
    bool Drawn() const { return displayer->_canvases[0].Get()->Enabled(); }

    Engine::ScopedLogCapture log;
    D* displayer = nullptr;
};

// Runs five ceremonies in turn on one displayer, so each case also shows that the one before it
// left nothing behind: canvas off, promise settled, no ceremony pending.
TEST_F(RewardsDisplayerTest, EachCeremonyAppearsAndDisappearsByItsTriggersAndSettlesWhenHidden) {
    struct Case {
        RoadRewardType type;
        const char* appear;
        const char* disappear;
    };
    const Case cases[] = {
        {RoadRewardType::RuvoCoinsLarge, D::COINS_APPEAR_TRIGGER_NAME, D::COINS_DISAPPEAR_TRIGGER_NAME},
        {RoadRewardType::GemsSmall, D::GEMS_APPEAR_TRIGGER_NAME, D::GEMS_DISAPPEAR_TRIGGER_NAME},
        {RoadRewardType::Stars, D::STARS_APPEAR_TRIGGER_NAME, D::STARS_DISAPPEAR_TRIGGER_NAME},
        {RoadRewardType::RealPrize, D::REAL_PRIZE_APPEAR_TRIGGER_NAME, D::REAL_PRIZE_HIDE_TRIGGER_NAME},
        {RoadRewardType::Power, D::UNKNOWN_RUVAN_POWER_APPEAR_TRIGGER_NAME,
         D::UNKNOWN_RUVAN_POWER_DISAPPEAR_TRIGGER_NAME},  // no character id
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Drawn()) << "before " << c.appear;
        // No character id is given, so Power takes its unknown-character triggers here and a
        // single close is enough to start the disappearance.
        auto shown = displayer->ShowSingleCurrencyRewardCeremony({42, c.type});
        EXPECT_TRUE(Drawn()) << c.appear;
        EXPECT_EQ(Triggered(c.appear), 1) << c.appear;
        EXPECT_EQ(Amount(), "42") << c.appear;
        EXPECT_TRUE(CloseEnabled()) << c.appear;
        // The click only starts the disappearance and locks the button. Settling waits for
        // OnRewardsHidden, which the test calls itself in place of the animation's end.
        displayer->OnHideRewardsClicked();
        EXPECT_EQ(Triggered(c.disappear), 1) << c.appear;
        EXPECT_FALSE(CloseEnabled()) << c.appear;
        rt.Step();
        EXPECT_TRUE(shown.IsPending()) << c.appear;  // until the disappear animation has ended
        EXPECT_TRUE(Drawn()) << "while " << c.disappear << " plays";
        displayer->OnRewardsHidden();
        EXPECT_FALSE(Drawn()) << c.disappear;
        EXPECT_TRUE(shown.IsResolved()) << c.appear;
        EXPECT_FALSE(displayer->IsCeremonyPending()) << c.appear;
    }
    EXPECT_EQ(Triggered(D::SKIP_TO_ENDING_TRIGGER_NAME), 0);
}

TEST_F(RewardsDisplayerTest, CoinPilesFollowTheSizeAndAPrizeShowsItsCodeAndName) {
    const std::pair<RoadRewardType, const char*> piles[] = {{RoadRewardType::RuvoCoinsSmall, "RuvoCoinsSmall"},
                                                            {RoadRewardType::RuvoCoinsMedium, "RuvoCoinsMedium"},
                                                            {RoadRewardType::RuvoCoinsExtraLarge, "RuvoCoinsExtraLarge"}};
    for (const auto& [type, sprite] : piles) {
        // The amount stays 10 while the type changes, so the pile's sprite must come from the
        // type. OnRewardsHidden ends the ceremony without a close click, which frees the displayer
        // for the next one.
        displayer->ShowSingleCurrencyRewardCeremony({10, type});
        EXPECT_EQ(displayer->_coinPileImages[0].Get()->Sprite(), sprite);
        displayer->OnRewardsHidden();
    }
    SingleRewardCeremony prize{0, RoadRewardType::RealPrize, std::nullopt, "sprite:headphones", "CODE-1", "Headphones"};
    displayer->ShowSingleCurrencyRewardCeremony(prize);
    EXPECT_EQ(displayer->_realPrizeImages[0].Get()->Sprite(), "sprite:headphones");
    EXPECT_EQ(displayer->_realPrizeCodeText.Get()->GetText(), "CODE-1");
    EXPECT_EQ(displayer->_realPrizeNameText.Get()->GetText(), "Headphones");
    EXPECT_FALSE(log.Contains("CODE-1"));
}

TEST_F(RewardsDisplayerTest, TheFirstCloseOfAKnownPowerSkipsToItsEndAndCommitsThePowerTheSecondHides) {
    // The transaction alone doesn't raise the power that the account reports; the ceremony commits
    // it. The value before is kept so that the test doesn't depend on the fixture's starting
    // power.
    const int before = Manager()->Account().RuvansResources.GetRuvanResourcesByName("zuko").Power;
    Manager()->ModifyAccount(std::make_shared<Account::AddRuvanPowerAccountTransaction>("zuko", 7));
    auto shown = displayer->ShowSingleCurrencyRewardCeremony({7, RoadRewardType::Power, std::string("zuko")});
    EXPECT_EQ(Triggered(D::KNOWN_RUVAN_POWER_APPEAR_TRIGGER_NAME), 1);
    EXPECT_TRUE(displayer->IsKnownPower());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Missing template for 7"));  // no card templates here

    displayer->OnHideRewardsClicked();
    EXPECT_EQ(Triggered(D::SKIP_TO_ENDING_TRIGGER_NAME), 1);
    EXPECT_EQ(Triggered(D::KNOWN_RUVAN_POWER_DISAPPEAR_TRIGGER_NAME), 0);
    EXPECT_EQ(Manager()->Account().RuvansResources.GetRuvanResourcesByName("zuko").Power, before + 7);
    EXPECT_TRUE(CloseEnabled());  // still open
    // The particles' event after the skip changes nothing.
    displayer->StartFlyingResourcesAnimation();
    EXPECT_EQ(displayer->FlyingPowerEffect(), nullptr);

    displayer->OnHideRewardsClicked();
    EXPECT_EQ(Triggered(D::KNOWN_RUVAN_POWER_DISAPPEAR_TRIGGER_NAME), 1);
    EXPECT_EQ(Triggered(D::SKIP_TO_ENDING_TRIGGER_NAME), 1);
    displayer->OnRewardsHidden();
    EXPECT_TRUE(shown.IsResolved());
    // Still 7 more and not 14 or 21: the skip committed the power once, and neither the late
    // particle event nor the second close adds it again.
    EXPECT_EQ(Manager()->Account().RuvansResources.GetRuvanResourcesByName("zuko").Power, before + 7);
}

TEST_F(RewardsDisplayerTest, AKnownPowersCardAndParticlesCommitThePowerWhenTheFirstParticleArrives) {
    Engine::SceneManager::RegisterTemplate("PowerCard", [](Engine::GameObject& card) {
        Engine::GameObject::Create("Amount", &card)->AddComponent<Engine::UI::Text>();
        Engine::GameObject::Create("Avatar", &card)->AddComponent<Engine::UI::Image>();
    });
    Engine::SceneManager::RegisterTemplate("FlyingPower", [](Engine::GameObject& o) { o.AddComponent<FlyingPower>(); });
    // The same template fills all three places, so the card appears whichever of them the
    // displayer picks.
    displayer->_lobbyRuvanAssets._powerRewardCard = {"PowerCard", "PowerCard", "PowerCard"};
    displayer->_flyingPowerTemplate = "FlyingPower";
    const int before = Manager()->Account().RuvansResources.GetRuvanResourcesByName("zuko").Power;
    Manager()->ModifyAccount(std::make_shared<Account::AddRuvanPowerAccountTransaction>("zuko", 9));

    auto shown = displayer->ShowSingleCurrencyRewardCeremony({9, RoadRewardType::Power, std::string("zuko")});
    auto* container = displayer->_powerCardContainer.Get();
    ASSERT_EQ(container->Children().size(), 1u);
    EXPECT_EQ(container->Children()[0]->GetComponentInChildren<Engine::UI::Text>()->GetText(), "9");
    EXPECT_FALSE(log.Contains("Missing template for"));

    displayer->StartFlyingResourcesAnimation();
    auto* effect = dynamic_cast<FlyingPower*>(displayer->FlyingPowerEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->count, 9);
    EXPECT_EQ(effect->emissions, 9);
    EXPECT_FLOAT_EQ(effect->GetGameObject().GetTransform().LocalPosition().z, D::FLYING_POWER_DEPTH);
    // Starting the flight commits nothing; the account keeps the old value until the first
    // particle lands.
    EXPECT_EQ(Manager()->Account().RuvansResources.GetRuvanResourcesByName("zuko").Power, before);

    effect->FirstCurrencyReachedTarget.Invoke();
    EXPECT_EQ(Manager()->Account().RuvansResources.GetRuvanResourcesByName("zuko").Power, before + 9);
    EXPECT_EQ(displayer->FlyingPowerEffect(), nullptr);
    effect->FirstCurrencyReachedTarget.Invoke();  // listened to once
    // Already at its end: the close hides it.
    displayer->OnHideRewardsClicked();
    // With the power already committed by the particle there is nothing left to skip, so one close
    // is enough, against two in the test above.
    EXPECT_EQ(Triggered(D::SKIP_TO_ENDING_TRIGGER_NAME), 0);
    EXPECT_EQ(Triggered(D::KNOWN_RUVAN_POWER_DISAPPEAR_TRIGGER_NAME), 1);
    displayer->OnRewardsHidden();
    EXPECT_TRUE(shown.IsResolved());
}

TEST_F(RewardsDisplayerTest, OneDisplayerPerRunIsTheGainFlowsSharedOne) {
    EXPECT_EQ(&Account::RewardDisplays::SharedDisplayer(), static_cast<Account::IProgressionRoadsRewardsDisplayer*>(displayer));
    EXPECT_EQ(BuildProgressionRoadsRewardsDisplayer(), displayer);
    // Adding the component by hand goes past the builder, which would have returned the existing
    // displayer. The component itself then has to notice the first one, log the message and leave
    // Instance() alone.
    auto* copy = Engine::GameObject::Create("Copy");
    copy->AddComponent<D>();
    EXPECT_TRUE(log.Contains("Only one ProgressionRoadsRewardsDisplayer permitted. Destroying copy"));
    EXPECT_EQ(D::Instance(), displayer);
    // Once the frame has removed the displayer, Instance() is null, but SharedDisplayer() returns
    // a reference and so must refer to another object.
    Engine::Destroy(&displayer->GetGameObject());
    rt.Step();
    EXPECT_EQ(D::Instance(), nullptr);
    EXPECT_NE(&Account::RewardDisplays::SharedDisplayer(), static_cast<Account::IProgressionRoadsRewardsDisplayer*>(displayer));
}

// At 60 frames a second the checks fall at 0.2 s, 7.7 s and 8.7 s: the button is gone by the
// first, still gone at the second and fully back at the third, so the hidden time ends between the
// last two.
TEST_F(RewardsDisplayerTest, TheShowCodeButtonHidesForTheCodesTimeAndComesBack) {
    auto* group = displayer->_showCodeButtonGroup.Get();
    displayer->OnShowCodeClickedCallback();
    rt.StepFrames(12);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
    rt.StepFrames(450);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
    rt.StepFrames(60);
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
}

}  // namespace
}  // namespace Ruvo::Testing
