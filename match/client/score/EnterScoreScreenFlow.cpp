/*
 * Takes the client from the end of a match to the score screen, or to the main menu when there are
 * no results. Execute queues a fixed list of steps as one promise sequence, and the steps share
 * the result record and the gotResults flag through State. A pure client gets the record from the
 * pushed response or, after a timeout, from the backend; otherwise it is built from the pending
 * local rewards. The account, tournament and screen steps read that record, so they must stay
 * behind the steps that fill it. The promise returned to the caller resolves even when a step
 * fails.
 */
#include "match/client/score/EnterScoreScreenFlow.h"

#include <utility>
#include <vector>

#include "backend/Quindle.h"
#include "backend/utils/ListenerUtils.h"
#include "contracts/match/IRuvoMatchActionListener.h"
#include "contracts/matchclient/ScoreScreenHooks.h"
#include "contracts/tournaments/TournamentContext.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "foundation/game/sound/SoundManager.h"
#include "match/core/MatchResultListener.h"
#include "match/core/MatchService.h"
#include "match/core/data/MatchContext.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "shell/ui/GenericLoadingScreen.h"
#include "shell/ui/LoadingScreen.h"
#include "shell/ui/LoadingScreenDisplaySettings.h"

namespace Ruvo::Match::Score {

using Harlo::Quindle::Utils::ListenerUtils;
using Infrastructure::Services::MatchContext;
using Step = std::function<Engine::Promise<void>()>;

// Held by shared pointer, so the steps and the waiting routine can outlive the flow object. While
// gotResults is false, matchResults may be just a default record and must not be shown or booked
// to the account.
struct EnterScoreScreenFlow::State {
    ActivateScreen activate;
    ClientMatchResultsResponse matchResults;
    bool gotResults = false;
};

namespace {

Engine::Routine WaitForResults(std::shared_ptr<EnterScoreScreenFlow::State> s, Engine::Promise<void> done);

void TellMatchEnded(const ClientMatchResultsResponse& results, bool isLocalPlay, bool isTournament) {
    ListenerUtils::ExecuteListener<IRuvoMatchActionListener>(
        [&](IRuvoMatchActionListener& l) { l.OnMatchEnded(results, isLocalPlay, isTournament); });
}

}  // namespace

EnterScoreScreenFlow::EnterScoreScreenFlow(ActivateScreen activate) : _state(std::make_shared<State>()) {
    _state->activate = std::move(activate);
}

// Meaningful once the result steps of Execute have run; before that the flag is false and the
// record is the default one.
bool EnterScoreScreenFlow::GotResults() const { return _state->gotResults; }
const ClientMatchResultsResponse& EnterScoreScreenFlow::MatchResults() const { return _state->matchResults; }

// Copies from the record except for CurrentRuvanData, which is read from the hooks at this moment.
// Execute calls this after the account update, so the hook is asked after the match has been
// booked.
ScoreScreenData EnterScoreScreenFlow::ConvertResultsToScoreScreenData(const ClientMatchResultsResponse& r) {
    ScoreScreenData d;
    d.PlayerXPBeforeMatch = 0;
    d.PlayerXPReward = r.xp;
    d.PlayerXPFromKillsReward = r.xp_from_kills;
    d.PlayerRuvoCoinsReward = r.ruvo_coins;
    d.DiamondsCollected = r.diamonds_collected;
    d.DiamondsFromKills = r.diamonds_for_kills;
    d.DiamondsFromRank = r.diamonds_for_rank;
    d.PlayerRank = r.rank;
    d.CurrentRuvanData = ScoreScreenHooks::CurrentRuvanData();
    d.PlayerBoxTokensAfter = r.tokens_after;
    d.PlayerBoxesAfter = r.boxes_after;
    d.HadMatchPass = r.had_pass;
    d.Kills = r.kills;
    return d;
}

// Shapes the local rewards like a backend reply, so that the later steps need no separate path.
// Totals are built from the account as it stood before the match: 100 XP on the account, 20 for
// the match and 5 from kills give player_xp_after 125.
ClientMatchResultsResponse EnterScoreScreenFlow::BuildLocalPlayResults(const LocalPlayTutotrialRewardsAndEndMatchData& p,
                                                                       const ScoreScreenAccountNumbers& account,
                                                                       const std::string& matchType,
                                                                       int secondsToNextRefill) {
    ClientMatchResultsResponse r;
    r.match_type = matchType;
    r.xp = p.Xp;
    r.xp_from_kills = p.XpFromKills;
    r.player_xp_after = SaturatingSum(account.Xp, p.Xp, p.XpFromKills);
    // Tokens and boxes arrive as finished new amounts, so nothing is added to them; the tokens
    // earned go separately into r.tokens.
    r.tokens_after = p.NewTokensAmount;
    r.boxes_after = p.NewBoxesAmount;
    r.had_pass = true;
    r.stars = 0;
    r.tokens = p.BoxTokens;
    r.rank = p.Rank;
    r.kills = p.Kills;
    r.ruvo_coins = p.RuvoCoins;
    // The whole coin reward is carried in ruvo_coins, with no split by kills or rank.
    r.ruvo_coins_from_kills = 0;
    r.ruvo_coins_from_rank = 0;
    r.highest_ruvo_coins = SaturatingSum(account.RuvoCoins, p.RuvoCoins);
    r.diamonds_collected = p.Diamonds;
    r.diamonds_for_kills = p.DiamondsFromKills;
    r.diamonds_for_rank = p.DiamondsFromRank;
    r.highest_diamonds = 0;
    r.highest_stars = account.Stars;
    // Takes over the account's present pass count unchanged: the record of a local match uses up
    // no pass.
    r.match_passes_after = account.MatchPasses;
    r.seconds_to_next_pass = secondsToNextRefill;
    r.is_levelup = false;
    return r;
}

Engine::Promise<ClientMatchResultsResponse> EnterScoreScreenFlow::FetchFromBackend(
    std::shared_ptr<MatchResultsRequest> request) {
    auto* endpoints = Harlo::Quindle::Quindle::Endpoints();
    // Missing endpoints are reported through the promise, so the caller handles this like a failed
    // request.
    if (!endpoints) return Engine::Promise<ClientMatchResultsResponse>::Rejected("Quindle: no endpoints");
    return endpoints->Generic.Call<ClientMatchResultsResponse>(std::move(request))
        .Then([](const std::shared_ptr<ClientMatchResultsResponse>& reply) {
            // A null reply must not reach the dereference below; it is turned into an error
            // instead.
            if (!reply) throw std::runtime_error("Empty match results reply");
            return *reply;
        });
}

Engine::Promise<void> EnterScoreScreenFlow::LoadLobbyBundle() {
    if (auto* screen = UI::LoadingScreen::Main()) screen->Show(UI::LoadingScreenDisplaySettings::CreateAppLoading());
    return Helpers::RuvoScenesManager::LoadSceneBundle(Helpers::ScenesBundle::LobbyMenu, 2, [](float p) {
               // The main loading screen is looked up again in each callback instead of being
               // captured, so one that has gone during the load is skipped rather than used
               // through a stale pointer.
               if (auto* screen = UI::LoadingScreen::Main()) screen->SetLoadingProgress(p);
           })
        .Then([] {
            if (auto* screen = UI::LoadingScreen::Main()) screen->Hide();
        });
}

Engine::Promise<void> EnterScoreScreenFlow::Execute() {
    // The steps capture this shared state and not the flow object, which may therefore be
    // destroyed while they are still running.
    std::shared_ptr<State> s = _state;
    std::vector<Step> steps;
    // 1. StepShowLoadingScreen
    steps.push_back([] {
        UI::GenericLoadingScreen::Show();
        return Engine::Promise<void>::Resolved();
    });
    // 2. StepEndMusic
    steps.push_back([] {
        if (auto* sound = SoundManager::Instance()) sound->EndMusic();
        return Engine::Promise<void>::Resolved();
    });
    // 3. StepWaitForResults
    steps.push_back([s] {
        Engine::Promise<void> done;
        // Both branches end by resolving done, whether or not results came. A rejection here would
        // cut the sequence short and skip the steps that follow.
        if (MatchService::EnvironmentIsAuthorityAndClient()) {
            Engine::Promise<void> rewards;
            // A failed rewards request leaves the flow without results (the lobby follows).
            rewards.Done([done]() mutable { done.Resolve(); },
                         [s, done](const Engine::Error&) mutable {
                             s->gotResults = false;
                             done.Resolve();
                         });
            // Called after the handlers are attached, so they are in place however soon the
            // request settles.
            RequestLocalRewards(rewards);
        } else {
            Engine::Routines::Start(WaitForResults(s, done));
        }
        return done;
    });
    // 4. StepCrateLocalPlayMatchResultsIfNeeded
    steps.push_back([s] {
        // Does nothing on a pure client, which keeps what WaitForResults stored. Otherwise both
        // fields are set from the pending data: a built record if there is any, an empty one and
        // no score screen if not.
        if (!MatchService::EnvironmentIsClientOnly()) {
            const auto pending = LocalPlayManager::GetPendingRewardsAndEndMatchData();
            const auto account = ScoreScreenHooks::AccountNumbers();
            if (pending) {
                // Missing account numbers are replaced by a default set, so the rewards can still
                // be shown.
                s->matchResults = BuildLocalPlayResults(*pending, account.value_or(ScoreScreenAccountNumbers{}),
                                                        MatchContext::LastStartedMatchTypeId(),
                                                        ScoreScreenHooks::SecondsToNextRefill());
                s->gotResults = true;
            } else {
                s->matchResults = ClientMatchResultsResponse();
                s->gotResults = false;
            }
        }
        return Engine::Promise<void>::Resolved();
    });
    // 5. StepUpdateAccountWithResults: an empty record would zero the passes and restart the
    // refill clock, so nothing without results.
    steps.push_back([s] {
        if (s->gotResults) ScoreScreenHooks::UpdateWithMatchResults(s->matchResults);
        return Engine::Promise<void>::Resolved();
    });
    // 6. SendLocalPlayMatchEndedEventIfNeeded
    steps.push_back([s] {
        // Sent also when nothing was pending; the event then carries the default record.
        if (!MatchService::EnvironmentIsClientOnly()) LocalPlayManager::SendMatchEndedEvent(s->matchResults);
        return Engine::Promise<void>::Resolved();
    });
    // 7. UpdateTournamentWithMatchResults
    steps.push_back([s] {
        const std::string id = ScoreScreenHooks::LastSelectedTournamentId();
        if (!TournamentContext::IsTournamentContext() || id.empty()) return Engine::Promise<void>::Resolved();
        const auto& r = s->matchResults;
        // The tournament receives the sum of all three diamond sources: 4 collected, 3 for kills
        // and 2 for rank count as 9.
        const ScoreScreenTournament updated = ScoreScreenHooks::ApplyTournamentMatchResults(
            id, SaturatingSum(r.diamonds_collected, r.diamonds_for_kills, r.diamonds_for_rank), r.kills);
        // The rest is bookkeeping done on the client for local tournaments only; for others the
        // step ends with the results applied.
        if (!updated.IsLocal) return Engine::Promise<void>::Resolved();
        ScoreScreenHooks::SetLocalPlayerRank(id);
        const ScoreScreenTournament counted =
            ScoreScreenHooks::IncrementPlayedMatchType(id, MatchContext::LastStartedMatchTypeId());
        // Closing is decided on the record returned by the increment. The earlier one, updated,
        // was taken before this match was counted.
        if (counted.DidCompleteAllMatches) ScoreScreenHooks::SetLocalTournamentAsClosed(id);
        return Engine::Promise<void>::Resolved();
    });
    // 8. StepUpdateScoreScreenData: a screen without results is never activated.
    steps.push_back([s] {
        // Runs before the loading screen is hidden, so the score screen is activated while still
        // covered. An empty activate function is skipped.
        if (s->gotResults && s->activate) s->activate(ConvertResultsToScoreScreenData(s->matchResults));
        return Engine::Promise<void>::Resolved();
    });
    // 9. StepHideLoadingScreen
    steps.push_back([] {
        UI::GenericLoadingScreen::Hide();
        return Engine::Promise<void>::Resolved();
    });
    // 10. SendRegularMatchEndedEventIfNeeded
    steps.push_back([s] {
        // The counterpart of step 6 for a game that is not its own authority, hence the false for
        // local play. It does not look at gotResults, so listeners must cope with an empty record.
        if (!MatchService::EnvironmentIsAuthorityAndClient())
            TellMatchEnded(s->matchResults, false, TournamentContext::IsTournamentContext());
        return Engine::Promise<void>::Resolved();
    });
    // 11. StepExitToMenuIfNoResults
    steps.push_back([s] {
        // The menu load is started but not waited for, so the flow's promise can resolve while the
        // menu is still loading.
        if (!s->gotResults) LoadMainMenu().Done();
        return Engine::Promise<void>::Resolved();
    });
    Engine::Promise<void> finished;
    // A failing step keeps the later ones from running, so the error handler itself hides the
    // loading screen and goes to the menu. It then resolves finished, and the caller sees no
    // rejection.
    Engine::Promise<void>::Sequence(std::move(steps))
        .Done([finished]() mutable { finished.Resolve(); },
              [finished](const Engine::Error& error) mutable {
                  Engine::Log::Error("Score screen flow failed: " + Engine::ErrorMessage(error));
                  UI::GenericLoadingScreen::Hide();
                  LoadMainMenu().Done();
                  finished.Resolve();
              });
    return finished;
}

namespace {

// The parameters are taken by value because the routine lives on over many frames after the step
// that started it has returned; references would dangle.
Engine::Routine WaitForResults(std::shared_ptr<EnterScoreScreenFlow::State> s, Engine::Promise<void> done) {
    MatchResultListener* listener = ScoreScreenHooks::MatchResultListener();
    // Evaluated anew each frame, as the response may arrive at any time. Without a listener it
    // stays false, so the full wait passes before the fetch.
    auto pushed = [listener] { return listener && listener->LastMatchResultsResponse.has_value(); };
    float budget = EnterScoreScreenFlow::ResultsWaitSeconds;
    while (!pushed() && budget > 0.0f) {
        // Counts down by frame time and may end below zero: with 0.05 s left and a frame of 0.1 s
        // the budget becomes -0.05 and the loop stops.
        budget -= Engine::Time::DeltaTime();
        co_await Engine::NextFrame{};
    }
    // Asked once more after the loop, so a response that came in the very last frame is used and
    // no request is sent.
    if (pushed()) {
        s->matchResults = *listener->LastMatchResultsResponse;
        s->gotResults = true;
        done.Resolve();
        co_return;
    }
    Engine::Log::Warning(EnterScoreScreenFlow::TimedOutWarning);
    auto request = std::make_shared<MatchResultsRequest>();
    request->match_key = listener ? listener->LastMatchKey : std::string();
    Engine::Promise<ClientMatchResultsResponse> fetch;
    // Fetch may throw before it returns a promise. Turning that into a rejected promise leads to
    // the same failure branch below; otherwise done would not be resolved and the flow would hang.
    try {
        fetch = EnterScoreScreenFlow::Fetch(request);
    } catch (...) {
        fetch = Engine::Promise<ClientMatchResultsResponse>::Rejected(std::current_exception());
    }
    auto settled = [fetch] { return !fetch.IsPending(); };
    // Waits for either outcome and then tests the state, so a failed fetch is an ordinary branch
    // here.
    co_await Engine::WaitUntil(settled);
    if (fetch.IsResolved()) {
        s->matchResults = fetch.Value();
        s->gotResults = true;
    } else {
        Engine::Log::Warning("Fetching the match results failed: " + Engine::ErrorMessage(fetch.GetError()));
        // The error is already logged; the empty handler consumes the rejection.
        fetch.Catch([](const Engine::Error&) {}).Done();
        s->matchResults = ClientMatchResultsResponse();
        s->gotResults = false;
    }
    // Resolved after a failure too: done says that the waiting is over, and gotResults says
    // whether it brought anything.
    done.Resolve();
}

}  // namespace

}  // namespace Ruvo::Match::Score
