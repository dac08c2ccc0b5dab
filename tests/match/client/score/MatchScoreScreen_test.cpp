// The score screen built as its scene builds it, driven by its own animator on a manual clock.
#include "match/client/score/MatchScoreScreenManager.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "backend/utils/ListenerUtils.h"
#include "contracts/account/MatchAccountHooks.h"
#include "contracts/lobby/PartyHooks.h"
#include "contracts/matchclient/ScoreScreenHooks.h"
#include "contracts/tournaments/TournamentContext.h"
#include "engine/core/Time.h"
#include "match/client/input/UserTouchManager.h"
#include "match/client/score/ScoreScreenScene.h"
#include "match/core/MatchService.h"
#include "match/core/data/MatchContext.h"
#include "match/core/data/MatchTypeData.h"
#include "match/core/data/RuvanData.h"
#include "tests/match/core/GameDataFixture.h"

namespace {

using Ruvo::Match::LastMatchParticipantData;
using Ruvo::Match::MatchService;
using Ruvo::Match::Score::BuildScoreScreen;
using Ruvo::Match::Score::MatchScoreScreenManager;
using Ruvo::Match::Score::ScoreScreenData;
using Ruvo::Match::Score::SceneContext;
using Ruvo::Infrastructure::Services::MatchContext;

// A character stand that records what it was told and when.
class RecordingStand : public ILobbyRuvanDisplayer {
public:
    // Also clears hidden, so the flag tells which of show and hide came last.
    void ShowRuvan(const std::string& ruvanId, const std::string&, const std::string& name, bool,
                   SwapAnimationType) override {
        shown = ruvanId;
        _name = name;
        hidden = false;
    }
    void HideRuvan(SwapAnimationType) override { hidden = true; }
    std::string CurrentName() const override { return _name; }
    void SetCurrentName(const std::string& name) override { _name = name; }
    void BuffImmediate() override {}
    std::string shown;
    std::string _name;
    bool hidden = false;
    std::vector<std::pair<double, bool>> outcomes;  // game time, won
};

// Logs the animation events the screen's animator sends.
class EventLog : public Engine::Component, public Engine::IAnimationEventReceiver {
public:
    void OnAnimationEvent(Engine::Animator&, const Engine::AnimationEvent& event) override {
        events.push_back(event.functionName);
    }
    std::vector<std::string> events;
};

// Builds the real score screen over small game data and replaces what it asks of the account, the
// party and the character stands with answers the test sets. A test usually calls Play to describe
// the match, then Build, then Activate with the result data, and then steps the clock while the
// screen's animator moves it along. Match data must be in place before the screen is activated,
// since stands, titles and the choice between team and solo view follow from it.
class ScoreScreenTest : public Ruvo::Testing::GameDataFixture {
protected:
    // The base fixture goes first because the game data and match types are created on top of what
    // it sets up.
    void SetUp() override {
        GameDataFixture::SetUp();
        MakeGameDataWithMatchTypes(false);
        auto* data = Ruvo::Data::GameData::Instance();
        // Ten teams of one and two teams of three. The number of teams decides which ranks count
        // as a win, and the size whether there is a team view.
        data->GetMatchTypeByID("battle_royale")->SetMaxTeamSizeAndCount(1, 10);
        data->GetMatchTypeByID("base_busters")->SetMaxTeamSizeAndCount(3, 2);
        // Filled by position, so the order must match the fields of Saved.
        saved = {ScoreScreenHooks::AttachRuvanDisplayer, ScoreScreenHooks::PlayOutcomeAnimation,
                 ScoreScreenHooks::BoxesBeforeMatch, MatchAccountHooks::GetMatchTypeCoinPool, PartyHooks::IsInParty,
                 ScoreScreenHooks::LastSelectedTournament};
        // Stands are numbered by the order in which the screen attaches them, and tests rely on
        // that index. Each is held by unique_ptr, so the raw pointer given to the screen stays
        // valid when the vector grows.
        ScoreScreenHooks::AttachRuvanDisplayer = [this](Engine::GameObject&) -> ILobbyRuvanDisplayer* {
            stands.push_back(std::make_unique<RecordingStand>());
            return stands.back().get();
        };
        // The downcast holds because the attach hook above hands out nothing but RecordingStand.
        // The game time is stored so that a test can check the delay of each outcome animation.
        ScoreScreenHooks::PlayOutcomeAnimation = [](ILobbyRuvanDisplayer& stand, bool won) {
            static_cast<RecordingStand&>(stand).outcomes.push_back({Engine::Time::GameTime(), won});
        };
        ScoreScreenHooks::BoxesBeforeMatch = [this](const std::string&) { return boxesBefore; };
        MatchAccountHooks::GetMatchTypeCoinPool = [this](const std::string&) { return pool; };
        PartyHooks::IsInParty = [this] { return inParty; };
        ScoreScreenHooks::LastSelectedTournament = [] { return std::optional<TournamentMatchData>(); };
        // A default solo match, so tests that do not care about the participants need not call
        // Play.
        Play("battle_royale");
    }
    // Undoes SetUp in reverse: hooks and static match state first, the base fixture last. The
    // hooks capture this and must not outlive the test.
    void TearDown() override {
        ScoreScreenHooks::AttachRuvanDisplayer = saved.attach;
        ScoreScreenHooks::PlayOutcomeAnimation = saved.outcome;
        ScoreScreenHooks::BoxesBeforeMatch = saved.boxes;
        MatchAccountHooks::GetMatchTypeCoinPool = saved.pool;
        PartyHooks::IsInParty = saved.party;
        ScoreScreenHooks::LastSelectedTournament = saved.tournament;
        MatchService::LastMatchParticipantDatas.reset();
        TournamentContext::SetTournamentContext(false);
        MatchContext::ResetForTesting();
        GameDataFixture::TearDown();
    }
    // Records the started match type and its participants: the local player first, then allies on
    // the same team 0, then opponents on team 1. The defaults give 1 + 9 = 10 players, a full
    // battle_royale.
    void Play(const std::string& matchType, int allies = 0, int opponents = 9) {
        MatchContext::SetStartedMatchTypeData(matchType, false, 0);
        std::vector<LastMatchParticipantData> players{{true, "Me", "ruvan_me", 0, ""}};
        for (int i = 0; i < allies; ++i) players.push_back({false, "Ally" + std::to_string(i), "ruvan_a", 0, ""});
        for (int i = 0; i < opponents; ++i) players.push_back({false, "Foe" + std::to_string(i), "ruvan_f", 1, ""});
        MatchService::LastMatchParticipantDatas = players;
    }
    // Drops the stands of an earlier screen first, so that index 0 is again the local player's
    // stand. The event log sits on the screen's own object to receive the events its animator
    // sends.
    MatchScoreScreenManager* Build(SceneContext context = SceneContext::MatchScoreScreen) {
        stands.clear();
        screen = BuildScoreScreen(context);
        log = screen->GetGameObject().AddComponent<EventLog>();
        return screen;
    }
    // A result with a match pass and three kills. Tests change the few fields they care about, so
    // a case about a missing pass has to clear HadMatchPass itself.
    static ScoreScreenData Data(int rank, int coins) {
        ScoreScreenData d;
        d.CurrentRuvanData = std::make_shared<Ruvo::Data::RuvanData>();
        d.CurrentRuvanData->SetRuvanId("ruvan_me");
        d.PlayerRank = rank;
        d.PlayerRuvoCoinsReward = coins;
        d.HadMatchPass = true;
        d.PlayerXPReward = 40;
        d.PlayerXPFromKillsReward = 6;
        d.Kills = 3;
        return d;
    }
    Engine::Animator& Anim() { return *screen->_animator.Get(); }
    std::string Text(const Engine::Handle<Engine::UI::Text>& t) { return t->GetText(); }
    int Count(const std::string& event) const {
        return static_cast<int>(std::count(log->events.begin(), log->events.end(), event));
    }

    struct Saved {
        decltype(ScoreScreenHooks::AttachRuvanDisplayer) attach;
        decltype(ScoreScreenHooks::PlayOutcomeAnimation) outcome;
        decltype(ScoreScreenHooks::BoxesBeforeMatch) boxes;
        decltype(MatchAccountHooks::GetMatchTypeCoinPool) pool;
        decltype(PartyHooks::IsInParty) party;
        decltype(ScoreScreenHooks::LastSelectedTournament) tournament;
    } saved;
    std::vector<std::unique_ptr<RecordingStand>> stands;
    // Before the match: 3 tokens, no boxes, 10 tokens to a box. The token sums expected in the box
    // tests start from these values.
    ScoreScreenMatchTypeBoxes boxesBefore{3, 0, 10};
    int pool = 100;
    bool inParty = false;
    MatchScoreScreenManager* screen = nullptr;
    EventLog* log = nullptr;
};

// A rank wins when it is no greater than half the number of teams. With 10 teams that is 5, so
// rank 5 still wins and 6 does not; with 2 teams it is 1, so only the first place wins.
TEST_F(ScoreScreenTest, TheUpperHalfOfTheFieldWins) {
    struct Case {
        const char* matchType;
        int rank;
        bool wins;
    };
    for (const Case& c : {Case{"battle_royale", 1, true}, Case{"battle_royale", 5, true},
                          Case{"battle_royale", 6, false}, Case{"base_busters", 1, true},
                          Case{"base_busters", 2, false}}) {
        SCOPED_TRACE(std::string(c.matchType) + " #" + std::to_string(c.rank));
        Play(c.matchType);
        Build();
        EXPECT_EQ(screen->GetIsWinning(c.rank), c.wins);
    }
}

// Follows the screen through its animator steps from activation to the end. With nobody else on
// the team there is no team view to leave, so PersonalImmediate is triggered and TeamsOut is not.
// The tournament context visits the panels in another order and has a step 5 that the normal one
// lacks.
TEST_F(ScoreScreenTest, ASoloMatchGoesStraightToThePersonalPanelsAndReachesTheLastStep) {
    struct Case {
        SceneContext context;
        std::vector<int> steps;  // as the handlers set them, in order
    };
    for (const Case& c : {Case{SceneContext::MatchScoreScreen, {0, 1, 2, 3, 3, 4}},
                          Case{SceneContext::TournamentMatchScoreScreen, {0, 2, 3, 1, 5, 4}}}) {
        SCOPED_TRACE(static_cast<int>(c.context));
        Build(c.context);
        std::vector<int> steps;
        auto data = Data(1, 25);
        data.DiamondsCollected = 4;
        screen->Activate(data);
        EXPECT_EQ(Anim().TriggerCount("PersonalImmediate"), 1);
        EXPECT_EQ(Anim().TriggerCount("TeamsOut"), 0);
        EXPECT_TRUE(screen->_killsContainer->ActiveSelf());
        EXPECT_EQ(Text(screen->_killsText), "3");
        EXPECT_EQ(Text(screen->_rankTexts[0]), "YOUR PLACE <color=#FED316>#1");
        EXPECT_EQ(stands[0]->_name, "Me");
        int last = screen->AnimatorStep();
        steps.push_back(last);
        // Stops at step 4 or after 600 x 0.05 s = 30 s, so a screen that gets stuck fails the
        // assertion below instead of hanging the test.
        for (int i = 0; i < 600 && screen->AnimatorStep() != 4; ++i) {
            rt.Step(0.05);
            // Samples the step once per frame and keeps changes only.
            if (screen->AnimatorStep() != last) steps.push_back(last = screen->AnimatorStep());
        }
        ASSERT_EQ(screen->AnimatorStep(), 4);
        for (const char* panel : {"OnBaseElementsAppearComplete", "OnCoinsPanelAppearComplete", "OnBoxPanelAppearComplete",
                                  "OnRuvoStarsPanelAppearComplete", "OnRuvoXpPanelAppearComplete"})
            EXPECT_EQ(Count(panel), 1) << panel;
        // Steps that repeat (3 after the stars) do not show as a change.
        std::vector<int> expected;
        // Collapses neighbouring repeats to match what sampling can see: {0, 1, 2, 3, 3, 4}
        // becomes {0, 1, 2, 3, 4}.
        for (int s : c.steps)
            if (expected.empty() || expected.back() != s) expected.push_back(s);
        EXPECT_EQ(steps, expected);
        // Step 4 is set before its animation has ended; 2 s more lets the animator reach its final
        // state.
        rt.StepFrames(40, 0.05);
        EXPECT_EQ(Anim().CurrentStateName(0), "Finished");
    }
}

// The team view has two ways out, a timer and a touch, and TeamsOut must be triggered once
// whichever comes first.
TEST_F(ScoreScreenTest, TheBothTeamsViewHoldsFiveSecondsUnlessATouchEndsIt) {
    for (bool touch : {false, true}) {
        SCOPED_TRACE(touch);
        // The player with two allies against three opponents, so one of the three ally stands has
        // nobody to show.
        Play("base_busters", 2, 3);
        Build();
        const double start = Engine::Time::GameTime();
        screen->Activate(Data(1, 25));
        EXPECT_TRUE(screen->_teamsContainer->ActiveSelf());
        EXPECT_FALSE(screen->_killsContainer->ActiveSelf());
        EXPECT_EQ(Text(screen->_resultTitleText), "VICTORY");
        if (touch) {
            // 1 s in, well before the timer would fire.
            rt.StepFrames(20, 0.05);
            Ruvo::Match::UserTouchManager::OnTouchEnded().Invoke();
            EXPECT_EQ(Anim().TriggerCount("TeamsOut"), 1);
        } else {
            // Brackets the five seconds: nothing at 98 x 0.05 = 4.9 s, and the trigger has come at
            // 5.1 s, four frames later.
            for (int i = 0; i < 98; ++i) rt.Step(0.05);  // 4.9 s
            EXPECT_EQ(Anim().TriggerCount("TeamsOut"), 0);
            rt.StepFrames(4, 0.05);
            EXPECT_EQ(Anim().TriggerCount("TeamsOut"), 1);
        }
        // Another 6 s, enough for the timer to run out in the touch case too, where it must not
        // trigger TeamsOut a second time.
        rt.StepFrames(120, 0.05);
        EXPECT_EQ(Anim().TriggerCount("TeamsOut"), 1);
        EXPECT_EQ(Count("ContinueToScoreScreenComplete"), 1);
        // Stands: own, then ally 0..2 and enemy 0..2 interleaved as built.
        RecordingStand& ally0 = *stands[1];
        RecordingStand& enemy2 = *stands[6];
        ASSERT_EQ(ally0.outcomes.size(), 1u);
        EXPECT_TRUE(ally0.outcomes[0].second);
        EXPECT_TRUE(stands[5]->hidden);  // the third ally stand has nobody
        const double expectedDelays[] = {0.1, 0.25, 0.5};
        for (int i = 0; i < 3; ++i) {
            // Enemies sit at indices 2, 4 and 6, since ally and enemy stands alternate after the
            // player's own stand at 0.
            RecordingStand& enemy = *stands[2 + 2 * i];
            ASSERT_EQ(enemy.outcomes.size(), 1u) << i;
            EXPECT_FALSE(enemy.outcomes[0].second);
            // An outcome plays on the first frame at or after its delay, so it can be up to one
            // 0.05 s frame late. In the touch case the second and third enemies get a wider
            // tolerance of 1 s.
            EXPECT_NEAR(enemy.outcomes[0].first - start, expectedDelays[i], touch && i > 0 ? 1.0 : 0.051) << i;
        }
        EXPECT_EQ(enemy2.shown, "ruvan_f");
    }
}

// The reasons are tried in order: no match pass, then coins still in the pool (just bad luck),
// then an empty pool. The first case has neither pass nor pool and must name the pass. Tournaments
// skip the pass check, so the same missing pass gives one of the other two texts.
TEST_F(ScoreScreenTest, WithoutCoinsTheReasonIsTheFirstThatHolds) {
    struct Case {
        SceneContext context;
        bool hadPass;
        int pool;
        const char* text;
    };
    for (const Case& c : {Case{SceneContext::MatchScoreScreen, false, 0, MatchScoreScreenManager::NoMatchPassesText},
                          Case{SceneContext::MatchScoreScreen, true, 5, MatchScoreScreenManager::BetterLuckText},
                          Case{SceneContext::MatchScoreScreen, true, 0, MatchScoreScreenManager::CoinsLimitText},
                          Case{SceneContext::TournamentMatchScoreScreen, false, 5, MatchScoreScreenManager::BetterLuckText},
                          Case{SceneContext::TournamentMatchScoreScreen, false, 0, MatchScoreScreenManager::CoinsLimitText}}) {
        SCOPED_TRACE(c.text);
        // The pool hook reads this member when it is called, so it must be set before the screen
        // is activated.
        pool = c.pool;
        Build(c.context);
        auto data = Data(7, 0);
        data.HadMatchPass = c.hadPass;
        screen->Activate(data);
        EXPECT_EQ(Text(screen->_noCoinsText), c.text);
        EXPECT_FALSE(screen->HasCurrencyReward());
        // With no coins the rank takes the place of the coin reward, and the particles stay off.
        EXPECT_TRUE(screen->_rankOnlyContainers[0]->ActiveSelf());
        EXPECT_FALSE(screen->_ruvoCoinsRewardContainers[0]->ActiveSelf());
        EXPECT_FALSE(screen->_particleContainer->ActiveSelf());
    }
}

// Starts at 0 boxes and 3 tokens and ends at 2 boxes and 4 tokens, so the bar has to fill
// completely twice and then stop at 4.
TEST_F(ScoreScreenTest, CrossingTwoBoxesRaisesBothLevelUpsAndShowsTheBadgeFromTwo) {
    Build();
    std::vector<int> levelUps;
    std::vector<int> levelUpTriggersAt;
    // Added before Activate so that the first level-up is not missed. The check inside runs at
    // that very moment, when the first box must not show a counter yet; afterwards the counter is
    // visible and this could no longer be seen.
    screen->_ruvoBoxProgressBar->AnimatedProgressLevelUp.AddListener([&](int boxes) {
        levelUps.push_back(boxes);
        levelUpTriggersAt.push_back(Anim().TriggerCount("BoxLevelUp"));
        if (boxes == 1) EXPECT_FALSE(screen->_ruvoBoxCounter->GetGameObject().ActiveSelf());
    });
    auto data = Data(2, 10);
    data.PlayerBoxesAfter = 2;
    data.PlayerBoxTokensAfter = 4;
    screen->Activate(data);
    EXPECT_EQ(Text(screen->_ruvoTokensGainedText), "+21");  // 4 + 2 x 10 - 3
    // The box is transparent while the player owns none, as before this match, and is opaque by
    // the end, once boxes have been earned.
    EXPECT_TRUE(Anim().GetBool("IsBoxTransparent"));
    for (int i = 0; i < 600 && screen->AnimatorStep() != 4; ++i) rt.Step(0.05);
    ASSERT_EQ(screen->AnimatorStep(), 4);
    EXPECT_EQ(levelUps, (std::vector<int>{1, 2}));
    EXPECT_EQ(Anim().TriggerCount("BoxLevelUp"), 1);  // for 2, not for 1
    EXPECT_EQ(Anim().TriggerCount("BoxBarFull"), 2);
    // Both fills must play through to their end event; a second trigger that cut the first
    // animation short would leave this at 1.
    EXPECT_EQ(Count("OnBoxPanelBarFullComplete"), 2);
    EXPECT_TRUE(screen->_ruvoBoxCounter->GetGameObject().ActiveSelf());
    EXPECT_EQ(Text(screen->_ruvoBoxCounter->_textValue), "2");
    EXPECT_FALSE(Anim().GetBool("IsBoxTransparent"));
}

// The state after the match equals boxesBefore: 3 + 0 x 10 - 3 = 0 tokens gained, and a "+0"
// should not be displayed.
TEST_F(ScoreScreenTest, NoTokensGainedHidesTheirText) {
    Build();
    auto data = Data(2, 10);
    data.PlayerBoxesAfter = 0;
    data.PlayerBoxTokensAfter = 3;
    screen->Activate(data);
    EXPECT_FALSE(screen->_ruvoTokensGainedText->GetGameObject().ActiveSelf());
}

// Runs one count-up on its own, from 0 to 1000 in 0.3 s, without activating the screen.
TEST_F(ScoreScreenTest, ACountUpTruncatesAndSoundsAtMostEveryTenthOfASecond) {
    Build();
    auto clip = Engine::Audio::AudioClip::Create("tick", 0.05f);
    std::set<std::string> seen;
    // The 2 is the animator step to set when the count is done, which the last check reads back.
    screen->StartAmountTween(screen->_ruvoCoinsRewardText.Get(), 0, 1000, 0.3f, 2, clip);
    // 40 frames at 60 per second are about 0.67 s, over twice the length of the tween, so it has
    // surely ended.
    for (int i = 0; i < 40; ++i) {
        rt.Step(1.0 / 60.0);
        seen.insert(Text(screen->_ruvoCoinsRewardText));
    }
    // Any character other than a digit, such as a decimal point from an unrounded value, would be
    // found here in the frame that showed it.
    for (const auto& s : seen) EXPECT_EQ(s.find_first_not_of("0123456789"), std::string::npos) << s;
    EXPECT_EQ(Text(screen->_ruvoCoinsRewardText), "1000");
    EXPECT_GE(screen->CountSoundsPlayed(), 2);
    // Sounds at 0, 0.1, 0.2 and 0.3 s make four at the most, although the text changes on nearly
    // every frame.
    EXPECT_LE(screen->CountSoundsPlayed(), 4);  // 0.3 s at most one per 0.1 s
    EXPECT_EQ(screen->AnimatorStep(), 2);
}

// A click takes the button away while the request is under way; if that fails, the player must be
// able to click again.
TEST_F(ScoreScreenTest, ARejectedPartyPlayAgainGivesTheButtonBack) {
    inParty = true;
    Build();
    screen->OnSceneActivated();
    screen->PlayAgainClickedCallback();
    // Gives the rejection time to come back to the screen before the button is checked.
    rt.StepFrames(3);
    // Without a lobby the party message cannot be sent.
    EXPECT_TRUE(screen->_playAgainButton->Interactable());
    EXPECT_FLOAT_EQ(screen->_playAgainButtonCanvasGroup->Alpha(), 1.0f);
}

TEST_F(ScoreScreenTest, APartyMemberLeavingDisablesPlayAgainAndTheVideoStaysHiddenInAParty) {
    inParty = true;
    // The video is made available on purpose, so that being in a party is the only reason left for
    // its button to be hidden.
    ScoreScreenHooks::IsRuvoCoinsRewardedVideoAvailable = [] { return true; };
    Build();
    screen->OnSceneActivated();
    screen->Activate(Data(3, 10));
    EXPECT_FALSE(screen->_rewardedVideoButton->GetGameObject().ActiveSelf());
    // Goes through the listener registry rather than calling the screen directly, so it also
    // checks that the screen registered itself for this message.
    Harlo::Quindle::Utils::ListenerUtils::ExecuteListener<Ruvo::Match::IScoreScreenPlayAgain>(
        [](Ruvo::Match::IScoreScreenPlayAgain& s) { s.ShowPlayAgainDisabled(); });
    EXPECT_TRUE(screen->_playAgainButtonDisabled->ActiveSelf());
    EXPECT_FALSE(screen->_playAgainButton->GetGameObject().ActiveSelf());
    // Saved does not hold this hook, so the test sets it to answer false itself before it ends.
    ScoreScreenHooks::IsRuvoCoinsRewardedVideoAvailable = [] { return false; };
}

}  // namespace

namespace {

// Building the screen and letting a frame pass must not start the flow; only scene activation
// does. A second activation must still leave a flow in place.
TEST_F(ScoreScreenTest, TheFlowRunsOnlyOnceTheSceneIsActivated) {
    Build();
    rt.Step();
    EXPECT_EQ(screen->Flow(), nullptr);
    screen->OnSceneActivated();
    EXPECT_NE(screen->Flow(), nullptr);
    screen->OnSceneActivated();
    EXPECT_NE(screen->Flow(), nullptr);
}

}  // namespace
