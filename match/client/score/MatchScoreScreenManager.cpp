/*
 * Fills the end-of-match screen, for ordinary and tournament matches alike, and plays it panel by
 * panel. Once both Start and OnSceneActivated have run, TryRunFlow starts the flow, which hands
 * the numbers to Activate. Activate stores them and sets every panel to its starting state; from
 * there the animator leads: its events arrive in OnAnimationEvent, a handler counts an amount up
 * or runs the box bar, and the end of that sets the next "Step". The handlers share
 * `_scoreScreenData`, `_isWinning` and `_hasCurrencyReward`, so those must be set before the first
 * step. Callbacks that may outlive the screen hold a weak reference to `_alive` and do nothing
 * once it has expired.
 */
#include "match/client/score/MatchScoreScreenManager.h"

#include <algorithm>
#include <cmath>

#include "contracts/account/AccountHooks.h"
#include "contracts/lobby/PartyHooks.h"
#include "contracts/matchclient/ScoreScreenHooks.h"
#include "contracts/account/MatchAccountHooks.h"
#include "contracts/tournaments/TournamentContext.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "foundation/game/sound/SoundManager.h"
#include "foundation/pemrik/PromiseUtils.h"
#include "match/client/input/UserTouchManager.h"
#include "match/core/LocalPlayManager.h"
#include "match/core/MatchService.h"
#include "match/core/data/MatchContext.h"
#include "match/core/data/RuvanData.h"
#include "match/core/data/MatchTypeData.h"
#include "match/core/data/MatchingUtils.h"
#include "shell/content/AddressablesLoader.h"
#include "shell/ui/BasicPopup.h"
#include "shell/ui/GenericPopupManager.h"

namespace Ruvo::Match::Score {

using Infrastructure::Services::MatchContext;
using Infrastructure::Utils::MatchingUtils;

namespace {

// Replaces only the first "{0}": "#{0}" with "3" gives "#3". A format without the placeholder
// comes back unchanged.
std::string FormatOne(const std::string& format, const std::string& value) {
    std::string text = format;
    const auto at = text.find("{0}");
    if (at != std::string::npos) text.replace(at, 3, value);
    return text;
}

// The teens are tested first because their last digit would mislead: 112 % 100 is 12, so "th",
// while 22 falls through to 22 % 10 = 2, so "nd". The absolute value is needed since % keeps the
// sign in C++, and -1 would match no case.
std::string Ordinal(int n) {
    const int lastTwo = std::abs(n) % 100;
    if (lastTwo >= 11 && lastTwo <= 13) return "th";
    switch (std::abs(n) % 10) {
        case 1: return "st";
        case 2: return "nd";
        case 3: return "rd";
        default: return "th";
    }
}

// A handle that resolves to nothing is skipped here and in SetText, so callers can address panels
// that a scene does not have without testing each one.
void SetActive(const Engine::Handle<Engine::GameObject>& object, bool active) {
    if (auto* o = object.Get()) o->SetActive(active);
}

void SetText(const Engine::Handle<Engine::UI::Text>& text, const std::string& value) {
    if (auto* t = text.Get()) t->SetText(value);
}

// With no pop-up to show, the text is dropped with a warning and the promise is already resolved,
// so a caller waiting on it still goes on.
Engine::Promise<void> ShowPopup(const std::string& title, const std::string& message, const std::string& button) {
    if (auto* popup = UI::GenericPopupManager::Popup()) return popup->Open(title, message, button, false);
    Engine::Log::Warning("Score screen: no pop-up for " + title);
    return Engine::Promise<void>::Resolved();
}

// Turns a failed lookup of the started match type into null. Callers treat null as "not a team
// match" and, below first place, as "not a win".
Data::MatchTypeData* StartedMatchType() {
    try {
        return MatchContext::GetStartedMatchTypeData();
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace

std::string MatchScoreScreenManager::SceneName() const {
    return IsTournament() ? "TournamentMatchScoreScreen" : "MatchScoreScreen";
}

void MatchScoreScreenManager::Awake() { RegisterToEvents(); }

void MatchScoreScreenManager::Start() {
    _started = true;
    TryRunFlow();
}

// The amount counters are tweens with this object as their target, which is how one call finds
// them all. The video coins listener is handled apart from UnregisterFromEvents because it belongs
// to the scene's activation, not to Awake.
void MatchScoreScreenManager::OnDestroy() {
    *_alive = false;
    Engine::Tween::KillTweensOf(this);
    UnregisterFromEvents();
    if (_videoCoinsListener) ScoreScreenHooks::UnsubscribeRuvoCoinsReceived(std::exchange(_videoCoinsListener, 0));
}

// The flow runs once both the scenes manager's activation and the start have happened, so
// that Activate always comes after OnSceneActivated has put the buttons to their defaults.
void MatchScoreScreenManager::TryRunFlow() {
    // An existing flow also stops the call, so activating the scene a second time does not apply
    // the results again.
    if (_flow || !_started || !_sceneActivated) return;
    std::weak_ptr<bool> alive = _alive;
    _flow = std::make_unique<EnterScoreScreenFlow>([this, alive](const ScoreScreenData& data) {
        if (!alive.expired()) Activate(data);
    });
    // Execute never rejects, so there is no failure to handle here.
    _flow->Execute().Done();
}

// Each listener id is kept because UnregisterFromEvents needs it for the removal. The bar's
// AnimationCompleted is not hooked here: OnBoxPanelAppearComplete does that just before it starts
// the bar.
void MatchScoreScreenManager::RegisterToEvents() {
    if (auto* b = _exitButton.Get()) _exitClickListener = b->OnClick().AddListener([this] { ExitClickedCallback(); });
    if (auto* b = _playAgainButton.Get())
        _playAgainClickListener = b->OnClick().AddListener([this] { PlayAgainClickedCallback(); });
    if (auto* b = _rewardedVideoButton.Get())
        _videoClickListener = b->OnClick().AddListener([this] { WatchRewardedVideoCallback(); });
    if (auto* bar = _ruvoBoxProgressBar.Get()) {
        _barLevelUpListener = bar->AnimatedProgressLevelUp.AddListener([this](int boxes) { OnProgressBarFull(boxes); });
        _barFillListener = bar->BarFillChanged.AddListener([this] { OnBarFillChanged(); });
    }
}

void MatchScoreScreenManager::UnregisterFromEvents() {
    if (auto* b = _exitButton.Get()) b->OnClick().RemoveListener(_exitClickListener);
    if (auto* b = _playAgainButton.Get()) b->OnClick().RemoveListener(_playAgainClickListener);
    if (auto* b = _rewardedVideoButton.Get()) b->OnClick().RemoveListener(_videoClickListener);
    if (auto* bar = _ruvoBoxProgressBar.Get()) {
        bar->AnimatedProgressLevelUp.RemoveListener(_barLevelUpListener);
        bar->BarFillChanged.RemoveListener(_barFillListener);
        bar->AnimationCompleted.RemoveListener(_barCompletedListener);
    }
    // The touch listener exists only while the team panel waits to be dismissed. Exchanging the id
    // for 0 marks it as removed, so no second removal follows.
    if (_touchEndedListener) UserTouchManager::OnTouchEnded().Remove(std::exchange(_touchEndedListener, 0));
}

// Puts the buttons to their defaults, then tries the flow last: Activate may disable play again or
// show the video button, and these defaults would undo that if they came after it.
void MatchScoreScreenManager::OnSceneActivated() {
    SetActive(_playAgainButtonDisabled, false);
    if (auto* b = _playAgainButton.Get()) {
        b->SetInteractable(true);
        b->GetGameObject().SetActive(true);
    }
    // An id of 0 means not subscribed. The test keeps a repeated activation from adding a second
    // listener, whose id would overwrite the first.
    if (!_videoCoinsListener) {
        std::weak_ptr<bool> alive = _alive;
        _videoCoinsListener = ScoreScreenHooks::SubscribeRuvoCoinsReceived([this, alive](int coins) {
            if (!alive.expired()) RewardedVideoRuvoCoinsReceived(coins);
        });
    }
    if (auto* b = _rewardedVideoButton.Get()) b->GetGameObject().SetActive(false);
    _sceneActivated = true;
    TryRunFlow();
}

// OnDestroy makes the same removal; whichever runs second finds 0 and skips it.
void MatchScoreScreenManager::OnSceneDeactivatedOrUnloaded() {
    if (_videoCoinsListener) ScoreScreenHooks::UnsubscribeRuvoCoinsReceived(std::exchange(_videoCoinsListener, 0));
}

bool MatchScoreScreenManager::IsTeamMatch() const {
    const auto* type = StartedMatchType();
    return type && type->IsTeamBasedMatch();
}

// First place wins even when the match type is unknown. Otherwise the upper half wins, with the
// half rounded down: of 10 participants the 5th wins and the 6th does not; of 5, 5 / 2 = 2, so the
// 3rd has lost. Team matches halve the number of teams instead, so with 2 teams only rank 1 wins.
bool MatchScoreScreenManager::GetIsWinning(int competitorRank) const {
    if (competitorRank == 1) return true;
    const auto* type = StartedMatchType();
    if (!type) return false;
    if (type->IsTeamBasedMatch()) return competitorRank <= type->MaxTeamCount() / 2;
    return competitorRank <= type->MaxParticipants() / 2;
}

void MatchScoreScreenManager::PlaySound(const Engine::Audio::AudioClipPtr& clip) {
    if (!clip) return;
    if (auto* sound = SoundManager::Instance()) sound->PlayUISfx(clip);
}

// Takes the numbers from the flow and sets up the whole screen. The order matters: the tournament
// and `_isWinning` come first because the stands, titles and play again button read them, and
// `_scoreScreenData` must be stored before the Set... methods, which dereference it unchecked.
void MatchScoreScreenManager::Activate(const ScoreScreenData& data) {
    if (IsTournament()) {
        _tournamentData = ScoreScreenHooks::LastSelectedTournament();
        ScoreScreenHooks::OnTournamentMatchComplete(data.TotalDiamonds());
    }
    _isWinning = GetIsWinning(data.PlayerRank);
    PlaySound(_isWinning ? _winAudioClip : _lossAudioClip);
    _scoreScreenData = data;
    // Without a participant list there is nobody to put on the stands, so the screen is left at
    // once. The tournament hook and the sound above have already run by then.
    if (!MatchService::LastMatchParticipantDatas) {
        ExitScreen();
        return;
    }
    const auto& participants = *MatchService::LastMatchParticipantDatas;
    LastMatchParticipantData local;
    for (const auto& p : participants)
        if (p.WasLocalPlayer) {
            local = p;
            break;
        }
    // The local player is kept out of the allies because `_ruvanDisplayer` shows them separately:
    // in a 3 against 3 match this gives 2 allies and 3 opponents. Only team matches use the two
    // lists.
    std::vector<LastMatchParticipantData> allies, opponents;
    for (const auto& p : participants) {
        if (!p.WasLocalPlayer && p.TeamId == local.TeamId) allies.push_back(p);
        if (p.TeamId != local.TeamId) opponents.push_back(p);
    }
    if (IsTeamMatch()) {
        auto fill = [this](const std::vector<ILobbyRuvanDisplayer*>& stands,
                           const std::vector<LastMatchParticipantData>& players, bool won) {
            for (size_t i = 0; i < stands.size(); ++i) {
                if (!stands[i]) continue;
                if (i < players.size()) {
                    // Staggers the outcome animations from stand to stand, with at least 0.1 s for
                    // the first, whose product is 0. With an interval of 0.25 the delays are 0.1,
                    // 0.25 and 0.5 s.
                    const float delay = std::max(0.1f, _animationActivationInterval * static_cast<float>(i));
                    ShowStand(stands[i], players[i].RuvanId, players[i].SkinId, players[i].PlayerName, won, delay);
                } else {
                    // Stands beyond the number of players are emptied, for instance when a team
                    // was not full.
                    stands[i]->HideRuvan(SwapAnimationType::None);
                }
            }
        };
        fill(_allyRuvanDisplayers, allies, _isWinning);
        fill(_enemyRuvanDisplayers, opponents, !_isWinning);
    } else {
        // A team match does not start the steps here: its team panel comes first, and
        // ContinueToScoreScreenComplete sets step 0 after it.
        SetAnimatorStep(0);
    }
    if (_ruvanDisplayer && data.CurrentRuvanData) {
        const std::string ruvanId = data.CurrentRuvanData->RuvanId();
        // The skin is the one the account has selected now, whereas the team stands use the skin
        // recorded for the match.
        _ruvanDisplayer->ShowRuvan(ruvanId, AccountHooks::GetRuvanCurrentSkinId(ruvanId), local.PlayerName, false,
                                   SwapAnimationType::None);
    }
    SetRank();
    SetCoinsOrRankOnly();
    SetRuvoBox();
    SetXp();
    SetXpFromKills();
    SetPartyDisplay();
    InitializeTournamentPlayAgainButton();
    InitializeRewardedVideoButton(data.PlayerRuvoCoinsReward);
    PlayOutcome();
}

void MatchScoreScreenManager::ShowStand(ILobbyRuvanDisplayer* stand, const std::string& ruvanId,
                                        const std::string& skinId, const std::string& name, bool won, float delay) {
    stand->ShowRuvan(ruvanId, skinId, name, false, SwapAnimationType::None);
    std::weak_ptr<bool> alive = _alive;
    // The character appears at once and only its win or lose animation waits. The empty second
    // handler lets a wait that rejects end quietly.
    Pemrik::Utils::PromiseUtils::WaitSeconds(delay, this).Done(
        [stand, won, alive] {
            if (!alive.expired()) ScoreScreenHooks::PlayOutcomeAnimation(*stand, won);
        },
        [](const Engine::Error&) {});
}

void MatchScoreScreenManager::PlayOutcome() {
    if (_ruvanDisplayer) ScoreScreenHooks::PlayOutcomeAnimation(*_ruvanDisplayer, _isWinning);
}

void MatchScoreScreenManager::SetRank() {
    // The same place is written to each rank text, since several panels can show it.
    for (auto& text : _rankTexts) SetText(text, FormatOne(_rankTextFormat, std::to_string(_scoreScreenData->PlayerRank)));
    if (!_rankTexts.empty() && _rankTexts.front())
        Engine::Log::Debug("Score screen: shows the place " + _rankTexts.front()->GetText());
}

// Chooses between the coins panel and the rank-only panel. `_hasCurrencyReward` later decides
// which of the two appear handlers moves the steps on, so the containers and the flag must agree.
void MatchScoreScreenManager::SetCoinsOrRankOnly() {
    const auto& data = *_scoreScreenData;
    const int reward = IsTournament() ? data.TotalDiamonds() : data.PlayerRuvoCoinsReward;
    _hasCurrencyReward = reward > 0;
    for (auto& c : _ruvoCoinsRewardContainers) SetActive(c, _hasCurrencyReward);
    SetActive(_particleContainer, _hasCurrencyReward);
    for (auto& c : _rankOnlyContainers) SetActive(c, !_hasCurrencyReward);
    if (_hasCurrencyReward) {
        // Starts at zero because OnCoinsPanelAppearComplete counts up to the reward.
        SetText(_ruvoCoinsRewardText, "0");
        return;
    }
    // Gives the reason for a reward of zero. A missing match pass comes before the others but does
    // not apply to tournaments; then a coin pool that still holds something means the rank earned
    // nothing, and an empty pool means the limit was reached.
    if (!IsTournament() && !data.HadMatchPass)
        SetText(_noCoinsText, NoMatchPassesText);
    else if (MatchAccountHooks::GetMatchTypeCoinPool(MatchContext::LastStartedMatchTypeId()) != 0)
        SetText(_noCoinsText, BetterLuckText);
    else
        SetText(_noCoinsText, CoinsLimitText);
    if (auto* text = _noCoinsText.Get()) Engine::Log::Debug("Score screen: no coins, " + text->GetText());
}

// Shows the box count: at 0 the box is transparent, at 1 it is solid without a badge, and from 2
// on the badge carries the number. The level-up trigger is left out at exactly 1.
void MatchScoreScreenManager::SetBoxGraphics(int boxes, bool withLevelUpAnimation) {
    if (auto* animator = _animator.Get()) {
        animator->SetBool("IsBoxTransparent", boxes <= 0);
        if (withLevelUpAnimation && boxes != 1) animator->SetTrigger("BoxLevelUp");
    }
    if (auto* badge = _ruvoBoxCounter.Get()) {
        if (boxes > 1) {
            badge->SetValue(boxes);
            badge->GetGameObject().SetActive(true);
        } else {
            badge->GetGameObject().SetActive(false);
        }
    }
}

// Works out the tokens gained and prepares the bar. Tournaments have no box progress, so the
// collected diamonds take the place of the bonus.
void MatchScoreScreenManager::SetRuvoBox() {
    const auto& data = *_scoreScreenData;
    if (IsTournament()) {
        _boxTokensBonus = data.DiamondsCollected;
        SetText(_diamondsCollectedText, std::to_string(_boxTokensBonus));
    } else {
        const ScoreScreenMatchTypeBoxes before = ScoreScreenHooks::BoxesBeforeMatch(MatchContext::LastStartedMatchTypeId());
        _tokensPerBox = before.TokensPerBox;
        const int levelUps = data.PlayerBoxesAfter - before.Boxes;
        // The tokens after the match count within the current box, so each box filled on the way
        // is added back. With 100 per box, going from 1 box and 80 tokens to 2 boxes and 30 tokens
        // gives 30 + 100 * 1 - 80 = 50. The product is taken in 64 bits so that it cannot overflow
        // an int.
        _boxTokensBonus = SaturatingSum(data.PlayerBoxTokensAfter,
                                        static_cast<int64_t>(before.TokensPerBox) * levelUps, -int64_t{before.Tokens});
        // Only stored here; OnBoxPanelAppearComplete plays it once the panel is visible. Until
        // then the bar and box show the state before the match. The number of level-ups is held at
        // 0 or more, so a lower box count never asks for a negative number of them.
        _boxProgressAnimationData = Account::ProgressionUpdateAnimationData(
            before.Tokens, before.Boxes, before.TokensPerBox, data.PlayerBoxTokensAfter, std::max(0, levelUps),
            before.TokensPerBox);
        if (auto* bar = _ruvoBoxProgressBar.Get())
            bar->SetProgress(static_cast<float>(before.Tokens), 0.0f, static_cast<float>(before.TokensPerBox), true);
        SetBoxGraphics(before.Boxes, false);
    }
    _hasRuvoBoxTokens = _boxTokensBonus > 0;
    SetText(_ruvoTokensGainedText, "+" + std::to_string(_boxTokensBonus));
    if (auto* t = _ruvoTokensGainedText.Get()) t->GetGameObject().SetActive(_hasRuvoBoxTokens);
}

// OnRuvoXpPanelAppearComplete counts up from this zero.
void MatchScoreScreenManager::SetXp() { SetText(_ruvoXpRewardText, "0"); }

void MatchScoreScreenManager::SetXpFromKills() {
    _hasXpFromKillsReward = _scoreScreenData->PlayerXPFromKillsReward > 0;
    if (_hasXpFromKillsReward) SetText(_xpFromKillsRewardText, "0");
    SetActive(_killsContainer, !IsTeamMatch());
    SetText(_killsText, std::to_string(_scoreScreenData->Kills));
}

// Decides how the screen opens. Other matches go straight to the personal scores; a team match
// first shows the team panel until the time is up or the player touches the screen, whichever
// comes first.
void MatchScoreScreenManager::SetPartyDisplay() {
    const bool team = IsTeamMatch();
    SetActive(_teamsContainer, team);
    for (auto& o : _disableOnTeamsContainers) SetActive(o, !team);
    SetText(_resultTitleText, _isWinning ? _teamWinTitleText : _teamLoseTitleText);
    if (!team) {
        if (auto* animator = _animator.Get()) animator->SetTrigger("PersonalImmediate");
        return;
    }
    // The fresh promise and the cleared flag must be in place before the touch listener and the
    // timer, since both lead to ContinueToPersonalScoreScreen.
    _continueClickedPromise = Engine::Promise<void>();
    _continuedToPersonalScores = false;
    _touchEndedListener = UserTouchManager::OnTouchEnded().Add([this] { OnTouchEnded(); });
    std::weak_ptr<bool> alive = _alive;
    auto proceed = [this, alive] {
        if (!alive.expired()) ContinueToPersonalScoreScreen();
    };
    Pemrik::Utils::PromiseUtils::WaitSeconds(_durationBeforeContinueToPersonalScores, this)
        .Done(proceed, [](const Engine::Error&) {});
    _continueClickedPromise->Done(proceed, [](const Engine::Error&) {});
}

void MatchScoreScreenManager::OnTouchEnded() {
    // Further touches find the promise settled and do nothing, so it is resolved only once.
    if (_continueClickedPromise && _continueClickedPromise->IsPending()) _continueClickedPromise->Resolve();
}

// The timer and the touch can both arrive here: a touch after 1 s does not cancel the wait, which
// still ends later. The flag lets only the first through, so "TeamsOut" is triggered once.
void MatchScoreScreenManager::ContinueToPersonalScoreScreen() {
    if (_continuedToPersonalScores) return;
    _continuedToPersonalScores = true;
    if (_touchEndedListener) UserTouchManager::OnTouchEnded().Remove(std::exchange(_touchEndedListener, 0));
    if (auto* animator = _animator.Get()) animator->SetTrigger("TeamsOut");
}

// Every move from one panel to the next goes through here. Step 0 also sets the "Start" trigger,
// which sets the sequence going.
void MatchScoreScreenManager::SetAnimatorStep(int animatorStep) {
    _animatorStep = animatorStep;
    if (auto* animator = _animator.Get()) {
        animator->SetInteger("Step", animatorStep);
        if (animatorStep == 0) animator->SetTrigger("Start");
    }
}

// Links the clips to the code by name. The strings must match the event names in the animation
// clips exactly: an unknown name is ignored, and the step that its handler would have set never
// comes.
void MatchScoreScreenManager::OnAnimationEvent(Engine::Animator&, const Engine::AnimationEvent& event) {
    const std::string& f = event.functionName;
    if (f == "ContinueToScoreScreenComplete") ContinueToScoreScreenComplete();
    else if (f == "OnBaseElementsAppearComplete") OnBaseElementsAppearComplete();
    else if (f == "OnCoinsPanelAppearComplete") OnCoinsPanelAppearComplete();
    else if (f == "OnRankOnlyPanelAppearComplete") OnRankOnlyPanelAppearComplete();
    else if (f == "OnBoxPanelAppearComplete") OnBoxPanelAppearComplete();
    else if (f == "OnBoxPanelBarFullComplete") OnBoxPanelBarFullComplete();
    else if (f == "OnRuvoStarsPanelAppearComplete") OnRuvoStarsPanelAppearComplete();
    else if (f == "OnRuvoXpPanelAppearComplete") OnRuvoXpPanelAppearComplete();
}

// Comes after the team panel. The outcome animation and sound are played again for the personal
// scores, then the steps begin as they do at once in other matches.
void MatchScoreScreenManager::ContinueToScoreScreenComplete() {
    PlayOutcome();
    PlaySound(_isWinning ? _winAudioClip : _lossAudioClip);
    SetAnimatorStep(0);
}

// Ordinary matches go on to step 1, tournaments jump to 2. A tournament gets to 1 from
// OnRuvoStarsPanelAppearComplete, after its diamonds from kills have been counted.
void MatchScoreScreenManager::OnBaseElementsAppearComplete() { SetAnimatorStep(IsTournament() ? 2 : 1); }

// Acts only with a reward, and OnRankOnlyPanelAppearComplete only without one. Both lead to the
// same next step, 2 or for tournaments 5, so the sequence joins up again whichever panel was
// shown.
void MatchScoreScreenManager::OnCoinsPanelAppearComplete() {
    if (!_hasCurrencyReward || !_scoreScreenData) return;
    const int reward = IsTournament() ? _scoreScreenData->TotalDiamonds() : _scoreScreenData->PlayerRuvoCoinsReward;
    StartAmountTween(_ruvoCoinsRewardText.Get(), 0, reward, _amountTextTweenLerpDuration, IsTournament() ? 5 : 2,
                     _coinsIncreases);
}

void MatchScoreScreenManager::OnRankOnlyPanelAppearComplete() {
    if (_hasCurrencyReward) return;
    SetAnimatorStep(IsTournament() ? 5 : 2);
}

void MatchScoreScreenManager::OnBoxPanelAppearComplete() {
    if (IsTournament()) {
        SetAnimatorStep(3);
        return;
    }
    auto* bar = _ruvoBoxProgressBar.Get();
    // Without a bar nothing would report the end of its animation, so the step is set directly to
    // keep the sequence moving.
    if (!bar) {
        SetAnimatorStep(3);
        return;
    }
    // Drops a listener left from an earlier run, so one completed animation sets the step once.
    // The new one is added before the animation starts, so that a completion reported at once is
    // not missed.
    if (_barCompletedListener) bar->AnimationCompleted.RemoveListener(_barCompletedListener);
    _barCompletedListener = bar->AnimationCompleted.AddListener([this] { BoxProgressAnimationCompleteCallback(); });
    bar->SetProgressWithAnimation(_boxProgressAnimationData, true, _boxProgressBarTweenDuration,
                                  _boxProgressBarMinimumTweenDuration, _boxProgressBarTweenCurve);
}

// Second half of a round trip for each box filled: the bar reports it full, OnProgressBarFull sets
// the "BoxBarFull" trigger, and when the animator sends this event the bar is told to go on with
// its next level-up.
void MatchScoreScreenManager::OnBoxPanelBarFullComplete() {
    if (auto* bar = _ruvoBoxProgressBar.Get()) bar->TriggerNextLevelupAnimation();
}

void MatchScoreScreenManager::BoxProgressAnimationCompleteCallback() {
    // The id goes back to 0, so OnBoxPanelAppearComplete and UnregisterFromEvents do not later act
    // on a listener already removed.
    if (auto* bar = _ruvoBoxProgressBar.Get()) bar->AnimationCompleted.RemoveListener(std::exchange(_barCompletedListener, 0));
    SetAnimatorStep(3);
}

void MatchScoreScreenManager::OnProgressBarFull(int newBoxAmount) {
    SetBoxGraphics(newBoxAmount, true);
    if (auto* animator = _animator.Get()) animator->SetTrigger("BoxBarFull");
}

void MatchScoreScreenManager::OnBarFillChanged() { PlaySound(_boxFillBarIncreases); }

void MatchScoreScreenManager::OnRuvoStarsPanelAppearComplete() {
    // An event that comes before Activate has stored the numbers is ignored and leaves the step as
    // it was.
    if (!_scoreScreenData) return;
    const int amount = IsTournament() ? _scoreScreenData->DiamondsFromKills : _scoreScreenData->PlayerXPFromKillsReward;
    StartAmountTween(_xpFromKillsRewardText.Get(), 0, amount, _amountTextTweenLerpDuration, IsTournament() ? 1 : 3,
                     _genericIncreases);
}

// Counts the XP, or in a tournament the diamonds earned by rank, next to the place written as
// "2nd" or "11th".
void MatchScoreScreenManager::OnRuvoXpPanelAppearComplete() {
    if (!_scoreScreenData) return;
    int amount = _scoreScreenData->PlayerXPReward;
    if (IsTournament()) {
        amount = _scoreScreenData->DiamondsFromRank;
        const int place = _scoreScreenData->PlayerRank;
        SetText(_tournamentRankText, std::to_string(place) + Ordinal(place));
    }
    StartAmountTween(_ruvoXpRewardText.Get(), 0, amount, _amountTextTweenLerpDuration, 4, _genericIncreases);
}

// Counts a text from one amount to another and then sets the given step. The step follows even if
// the text is missing or the amount is 0, so an empty reward does not halt the sequence; it only
// takes the full duration.
void MatchScoreScreenManager::StartAmountTween(Engine::UI::Text* targetText, int fromAmount, int toAmount,
                                               float duration, int onCompleteAnimatorStep,
                                               Engine::Audio::AudioClipPtr clipToPlay, const std::string& format) {
    Engine::Handle<Engine::UI::Text> text(targetText);
    struct Count {
        int lastSounded = 0;
        double lastSoundAt = -1e9;
    };
    // Shared because the update callback is not mutable and could not change a counter captured by
    // value.
    auto count = std::make_shared<Count>();
    count->lastSounded = fromAmount;
    std::weak_ptr<bool> alive = _alive;
    Engine::Tween::Value<float>(0.0f, 1.0f, duration,
                                [this, text, fromAmount, toAmount, clipToPlay, format, count, alive](const float& t) {
                                    if (alive.expired()) return;
                                    // The difference is taken in double, so amounts far apart
                                    // cannot overflow an int. The result is then cut, not rounded:
                                    // 0 to 15 at t = 0.5 is 7.5 and shows 7.
                                    const double value = fromAmount + (static_cast<double>(toAmount) - fromAmount) * t;
                                    const int shown = static_cast<int>(std::trunc(value));
                                    if (auto* label = text.Get()) label->SetText(FormatOne(format, std::to_string(shown)));
                                    // Sounds only after a gain of at least 2 since the last mark:
                                    // counting from 0, 1 is silent and 2 may sound. The mark moves
                                    // even when the interval test below keeps the sound back, so a
                                    // fast count does not pile up sounds.
                                    if (!clipToPlay || shown - count->lastSounded <= 1) return;
                                    count->lastSounded = shown;
                                    const double now = Engine::Time::GameTime();
                                    if (now - count->lastSoundAt < CountSoundInterval) return;
                                    count->lastSoundAt = now;
                                    ++_countSoundsPlayed;
                                    PlaySound(clipToPlay);
                                })
        .SetEase(Engine::Ease::OutCirc)
        .SetTarget(this)
        .OnComplete([this, alive, text, onCompleteAnimatorStep] {
            if (alive.expired()) return;
            if (auto* label = text.Get())
                Engine::Log::Debug("Score screen: " + label->GetGameObject().Name() + " counted to " + label->GetText());
            SetAnimatorStep(onCompleteAnimatorStep);
        });
}

void MatchScoreScreenManager::DisablePlayAgain() {
    SetActive(_playAgainButtonDisabled, true);
    if (auto* b = _playAgainButton.Get()) {
        b->GetGameObject().SetActive(false);
        b->SetInteractable(false);
    }
}

// Keeps the match type whose remaining matches were checked, so that play again starts that same
// type. Without a tournament the button is hidden altogether; with no matches left its disabled
// twin takes its place.
void MatchScoreScreenManager::InitializeTournamentPlayAgainButton() {
    if (!IsTournament()) return;
    if (!_tournamentData) {
        if (auto* b = _playAgainButton.Get()) b->GetGameObject().SetActive(false);
        return;
    }
    _nextTournamentMatchType = ScoreScreenHooks::TournamentInfoSelectedMatchType();
    const bool matchesLeft = ScoreScreenHooks::TournamentMatchesLeft(_nextTournamentMatchType) > 0;
    if (auto* group = _playAgainButtonCanvasGroup.Get()) group->SetInteractable(matchesLeft);
    if (!matchesLeft) DisablePlayAgain();
}

void MatchScoreScreenManager::InitializeRewardedVideoButton(int ruvoCoinsReward) {
    auto* button = _rewardedVideoButton.Get();
    if (!button) return;
    // The video multiplies the coins just won, so it is offered only when there are some, and not
    // to party members. The offer is reported only if the button is really shown.
    if (!PartyHooks::IsInParty() && ruvoCoinsReward > 0 && ScoreScreenHooks::IsRuvoCoinsRewardedVideoAvailable()) {
        ScoreScreenHooks::RewardedVideoOffered("ruvo_coins", 0, ScoreScreenHooks::RuvoCoinsVideoReward());
        SetText(_rewardedVideoButtonText, "x" + std::to_string(ScoreScreenHooks::RuvoCoinsVideoMultiplier()));
        button->GetGameObject().SetActive(true);
    } else {
        button->GetGameObject().SetActive(false);
    }
}

void MatchScoreScreenManager::WatchRewardedVideoCallback() {
    // Checked again because the video may have gone since the button was shown. In that case the
    // button stays, so the player can retry; otherwise it is hidden before the video starts and
    // cannot be pressed twice.
    if (!ScoreScreenHooks::IsRewardedVideoAvailable()) {
        ShowPopup("VIDEO NOT AVAILABLE", "Please try again later.", "OK").Done();
        return;
    }
    if (auto* b = _rewardedVideoButton.Get()) b->GetGameObject().SetActive(false);
    ScoreScreenHooks::ShowRuvoCoinsVideo(ScoreScreenHooks::RuvoCoinsVideoReward());
}

// Shows the sum, not only the extra: 30 from the video on top of a reward of 15 reads 45.
void MatchScoreScreenManager::RewardedVideoRuvoCoinsReceived(int ruvoCoins) {
    const int reward = _scoreScreenData ? _scoreScreenData->PlayerRuvoCoinsReward : 0;
    SetText(_ruvoCoinsRewardText, std::to_string(SaturatingSum(ruvoCoins, reward)));
}

void MatchScoreScreenManager::PlayAgainClickedCallback() {
    // An online match needs the character and weapon content: wait for it under the loader's
    // pop-up, which presses play again once more when it is in.
    if (MatchingUtils::IsWaitingForRuvanContentToJoinServerMatch()) {
        std::weak_ptr<bool> alive = _alive;
        Addressables::AddressablesLoader::GetOrCreate()->OpenLoadingRuvansPopup([this, alive] {
            // Goes through the whole method again, so the content and the party are checked afresh
            // after the wait.
            if (!alive.expired()) PlayAgainClickedCallback();
        });
        return;
    }
    const bool inParty = PartyHooks::IsInParty();
    if (!IsTournament()) {
        if (!inParty) {
            MatchingUtils::PerformPlayAgain(LocalPlayManager::TutorialMatchesLeft() > 0);
            return;
        }
        // Dimmed and locked while the party request runs, so it is not sent twice. Only a failure
        // restores the button; after a success it stays locked.
        if (auto* group = _playAgainButtonCanvasGroup.Get()) group->SetAlpha(DisabledPlayAgainAlpha);
        if (auto* b = _playAgainButton.Get()) b->SetInteractable(false);
        std::weak_ptr<bool> alive = _alive;
        MatchingUtils::PerformPlayAgainAsParty().Done([] {}, [this, alive](const Engine::Error& error) {
            if (alive.expired()) return;
            Engine::Log::Warning("Play again as a party failed: " + Engine::ErrorMessage(error));
            if (auto* b = _playAgainButton.Get()) b->SetInteractable(true);
            if (auto* group = _playAgainButtonCanvasGroup.Get()) group->SetAlpha(1.0f);
        });
        return;
    }
    if (inParty) {
        ShowPopup("CANT PLAY TOURNAMENT", "You must leave your party to start a tournament match", "OK").Done();
        return;
    }
    if (_tournamentData) MatchingUtils::StartTournamentMatch(*_tournamentData, _nextTournamentMatchType);
}

// Tournaments go back to the chosen tournament's info, or to the tournament lobby if none was
// selected. Otherwise the leave message is sent before the main menu loads, and the animator is
// stopped at speed 0 so its clips do not play on during the load.
void MatchScoreScreenManager::ExitScreen() {
    if (IsTournament()) {
        if (_tournamentData)
            ScoreScreenHooks::LoadTournamentInfo();
        else
            ScoreScreenHooks::LoadTournamentsLobby();
        return;
    }
    ScoreScreenHooks::SendPlayerLeftScoreScreen();
    if (auto* animator = _animator.Get()) animator->SetSpeed(0.0f);
    EnterScoreScreenFlow::LoadMainMenu().Done();
}

}  // namespace Ruvo::Match::Score
