/*
 * Connects the score screen's scene objects, its animator and its buttons through one component.
 * BuildScoreScreen fills the public handles before the root is activated. After that, control
 * passes back and forth: a value of the animator's Step parameter picks a panel, and the panel's
 * clip raises one of the completion handlers by name when it ends. The private fields carry the
 * match numbers, the reward flags and the listener ids from one of these calls to the next.
 */
#pragma once
// The screen after every match on the phone ("MatchScoreScreen", and "TournamentMatchScoreScreen"
// with the tournament context). Once the scenes manager has activated it and it has started, it
// runs the results flow, which calls Activate with the match's numbers; the screen then plays
// its panels through its animator ("Step" and the triggers; the clips call the handlers below):
// the both-teams view in team matches, the place, the coins or why there are none, the box-token
// bar, the xp counts (diamonds in tournaments). It offers play again (alone, as a party, or the
// next tournament match), leaving, and a rewarded video for coins. Player names are plain text.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contracts/account/ILobbyRuvanDisplayer.h"
#include "contracts/account/ProgressionUpdateAnimationData.h"
#include "contracts/matchclient/IScoreScreenPlayAgain.h"
#include "contracts/tournaments/TournamentMatchHooks.h"
#include "engine/animation/AnimationEvent.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Handle.h"
#include "engine/core/Promise.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "match/client/score/EnterScoreScreenFlow.h"
#include "match/client/score/ScoreScreenData.h"
#include "shell/scenes/RuvoSingleSceneManager.h"
#include "shell/ui/progress/BadgeUI.h"
#include "shell/ui/progress/ProgressBarWithSliderUI.h"

namespace Ruvo::Match::Score {

// Chosen once per scene by the builder. It decides the animator controller, and with it the order
// of the panels, as well as the play-again caption, the tournament labels and whether the party
// strip is built.
enum class SceneContext { MatchScoreScreen = 0, TournamentMatchScoreScreen = 1 };

// The controller names the completion handlers as plain strings, so the compiler will not notice
// when a handler is renamed on one side only. Keep the names here and in MakeScoreScreenController
// the same.
class MatchScoreScreenManager : public Helpers::RuvoSingleSceneManager,
                                public Engine::IAnimationEventReceiver,
                                public IScoreScreenPlayAgain {
public:
    static constexpr float DisabledPlayAgainAlpha = 0.4f;
    static constexpr float CountSoundInterval = 0.1f;
    static constexpr const char* NoMatchPassesText = "OOPS! NO MATCH PASSES LEFT";
    static constexpr const char* BetterLuckText = "BETTER LUCK NEXT TIME";
    // The size tag is rich-text markup, so a label showing this needs rich text switched on, as
    // the builder does for the place-only panel's label.
    static constexpr const char* CoinsLimitText = "<size=80%>ARENAS RUVO COINS LIMIT REACHED</size>";

    // ---- set in the scene ----
    Engine::Handle<Engine::Animator> _animator;
    Engine::Handle<Engine::UI::Button> _playAgainButton;
    Engine::Handle<Engine::UI::CanvasGroup> _playAgainButtonCanvasGroup;
    Engine::Handle<Engine::GameObject> _playAgainButtonDisabled;
    Engine::Handle<Engine::UI::Button> _exitButton;
    SceneContext _sceneContext = SceneContext::MatchScoreScreen;
    Engine::Handle<Engine::UI::Button> _rewardedVideoButton;
    Engine::Handle<Engine::UI::Text> _rewardedVideoButtonText;
    // The builder puts the coins panel and the place-only panel at the same position and size, so
    // showing both lists at once would draw one panel over the other.
    std::vector<Engine::Handle<Engine::GameObject>> _ruvoCoinsRewardContainers;
    std::vector<Engine::Handle<Engine::GameObject>> _rankOnlyContainers;
    Engine::Handle<Engine::GameObject> _particleContainer;
    Engine::Handle<Engine::GameObject> _killsContainer;
    Engine::Handle<Engine::UI::Text> _killsText;
    Engine::Handle<UI::ProgressBarWithSliderUI> _ruvoBoxProgressBar;
    float _boxProgressBarTweenDuration = 1.0f;
    float _boxProgressBarMinimumTweenDuration = 0.3f;
    Engine::AnimationCurve _boxProgressBarTweenCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    Engine::Handle<UI::BadgeUI> _ruvoBoxCounter;
    Engine::Handle<Engine::UI::Text> _ruvoTokensGainedText;
    Engine::Handle<Engine::UI::Text> _ruvoCoinsRewardText;
    Engine::Handle<Engine::UI::Text> _noCoinsText;
    Engine::Handle<Engine::UI::Text> _diamondsCollectedText;
    Engine::Handle<Engine::UI::Text> _resultTitleText;
    Engine::Handle<Engine::UI::Text> _xpFromKillsRewardText;
    Engine::Handle<Engine::UI::Text> _ruvoXpRewardText;
    std::vector<Engine::Handle<Engine::UI::Text>> _rankTexts;
    // A place of 3 put in for {0} reads "YOUR PLACE #3". The colour tag is not closed, so it
    // applies from the hash sign to the end of the text.
    std::string _rankTextFormat = "YOUR PLACE <color=#FED316>#{0}";
    Engine::Handle<Engine::UI::Text> _tournamentRankText;
    std::string _teamWinTitleText = "VICTORY";
    std::string _teamLoseTitleText = "DEFEAT";
    float _amountTextTweenLerpDuration = 0.3f;
    Engine::Audio::AudioClipPtr _winAudioClip, _lossAudioClip, _coinsIncreases, _genericIncreases, _boxFillBarIncreases;
    // Null until the builder stores what AttachRuvanDisplayer returns. This is a plain pointer,
    // unlike the handles around it, so it does not clear itself when the stand is destroyed.
    ILobbyRuvanDisplayer* _ruvanDisplayer = nullptr;
    Engine::Handle<Engine::GameObject> _teamsContainer;
    std::vector<Engine::Handle<Engine::GameObject>> _disableOnTeamsContainers;
    // The builder makes three stands for each side, so an index taken from a team list has to be
    // checked against these sizes.
    std::vector<ILobbyRuvanDisplayer*> _allyRuvanDisplayers;
    std::vector<ILobbyRuvanDisplayer*> _enemyRuvanDisplayers;
    float _animationActivationInterval = 0.25f;
    float _durationBeforeContinueToPersonalScores = 5.0f;

    bool IsTournament() const { return _sceneContext == SceneContext::TournamentMatchScoreScreen; }

    // ---- lifecycle ----
    std::string SceneName() const override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnSceneActivated() override;
    void OnSceneDeactivatedOrUnloaded() override;

    void Activate(const ScoreScreenData& data);
    void DisablePlayAgain();
    // Callers that know only the interface take the same path as direct callers, so a change to
    // DisablePlayAgain reaches both.
    void ShowPlayAgainDisabled() override { DisablePlayAgain(); }
    bool GetIsWinning(int competitorRank) const;

    // ---- buttons ----
    void ExitClickedCallback() { ExitScreen(); }
    void PlayAgainClickedCallback();
    void WatchRewardedVideoCallback();
    void RewardedVideoRuvoCoinsReceived(int ruvoCoins);

    // ---- animation-event handlers ----
    void OnAnimationEvent(Engine::Animator& animator, const Engine::AnimationEvent& event) override;
    // Raised at the end of the TeamsOut clip. The PersonalImmediate trigger skips that clip, so
    // this handler is not called on that path.
    void ContinueToScoreScreenComplete();
    void OnBaseElementsAppearComplete();
    // The CoinsPanel clip raises this and OnRankOnlyPanelAppearComplete together at its end,
    // whichever of the two panels is visible. The clip does not tell the handlers which case
    // applies.
    void OnCoinsPanelAppearComplete();
    void OnRankOnlyPanelAppearComplete();
    void OnBoxPanelAppearComplete();
    // Comes from the Box layer, which runs apart from the Panels layer, so its timing is not tied
    // to the end of the box panel's own clip.
    void OnBoxPanelBarFullComplete();
    // In ordinary matches the animator goes on to the xp panel by itself after this. In
    // tournaments it waits in StarsPanelDone until Step leaves 3.
    void OnRuvoStarsPanelAppearComplete();
    void OnRuvoXpPanelAppearComplete();

    // ---- bar and touch events ----
    void OnProgressBarFull(int newBoxAmount);
    void OnBarFillChanged();
    void BoxProgressAnimationCompleteCallback();
    void OnTouchEnded();

    // ---- read by the scene's other parts (and tests) ----
    int AnimatorStep() const { return _animatorStep; }
    bool HasCurrencyReward() const { return _hasCurrencyReward; }
    bool IsWinning() const { return _isWinning; }
    // Holds no value until match numbers are stored, so test it before reading.
    const std::optional<ScoreScreenData>& Data() const { return _scoreScreenData; }
    // Sounds the count-ups have played.
    int CountSoundsPlayed() const { return _countSoundsPlayed; }
    // The flow this screen ran (none before it ran).
    const EnterScoreScreenFlow* Flow() const { return _flow.get(); }

    // The count-up: `toAmount` reached over `duration` seconds of game time, then the step.
    void StartAmountTween(Engine::UI::Text* targetText, int fromAmount, int toAmount, float duration,
                          int onCompleteAnimatorStep, Engine::Audio::AudioClipPtr clipToPlay,
                          const std::string& format = "{0}");
    // The Panels layer reacts to the value of Step, not to the call. Writing the number it already
    // holds leaves the layer waiting in the finished panel's Done state.
    void SetAnimatorStep(int animatorStep);

private:
    void TryRunFlow();
    void RegisterToEvents();
    void UnregisterFromEvents();
    void SetRank();
    void SetCoinsOrRankOnly();
    void SetRuvoBox();
    void SetBoxGraphics(int boxes, bool withLevelUpAnimation);
    void SetXp();
    void SetXpFromKills();
    void SetPartyDisplay();
    void ContinueToPersonalScoreScreen();
    void InitializeTournamentPlayAgainButton();
    void InitializeRewardedVideoButton(int ruvoCoinsReward);
    void ExitScreen();
    void PlayOutcome();
    void PlaySound(const Engine::Audio::AudioClipPtr& clip);
    bool IsTeamMatch() const;
    void ShowStand(ILobbyRuvanDisplayer* stand, const std::string& ruvanId, const std::string& skinId,
                   const std::string& name, bool won, float delay);

    // Owned by the screen, so the pointer that Flow() returns must not be kept longer than this
    // member holds the flow.
    std::unique_ptr<EnterScoreScreenFlow> _flow;
    bool _started = false;
    bool _sceneActivated = false;
    std::optional<ScoreScreenData> _scoreScreenData;
    // Agrees with the controller's own default for Step. No panel answers to -1, so nothing is
    // dispatched before the first real step.
    int _animatorStep = -1;
    bool _hasCurrencyReward = false;
    bool _hasRuvoBoxTokens = false;
    bool _hasXpFromKillsReward = false;
    bool _isWinning = false;
    int _boxTokensBonus = 0;
    int _tokensPerBox = 0;
    Account::ProgressionUpdateAnimationData _boxProgressAnimationData;
    std::optional<Engine::Promise<void>> _continueClickedPromise;
    bool _continuedToPersonalScores = false;
    std::string _nextTournamentMatchType;
    std::optional<TournamentMatchData> _tournamentData;
    Engine::CallbackId _touchEndedListener = 0;
    uint64_t _videoCoinsListener = 0;
    uint64_t _playAgainClickListener = 0, _exitClickListener = 0, _videoClickListener = 0;
    uint64_t _barLevelUpListener = 0, _barFillListener = 0, _barCompletedListener = 0;
    int _countSoundsPlayed = 0;
    // Shared so that a callback which copies the pointer can still read the flag after the screen
    // is gone. A plain bool member would be destroyed along with the screen.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Ruvo::Match::Score
