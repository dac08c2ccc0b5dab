/*
 * Fills the ScoreScreenHooks slots with lambdas that forward to the account, tournament, party,
 * character and rewarded-video code. Installing only stores the lambdas; managers and data are
 * looked up when a hook is called, so they may appear or change after the installation. Where a
 * manager can be absent, the hook does nothing or answers an empty or false result. Several
 * tournament hooks also catch exceptions here, turning them into a log line or an empty answer, so
 * that the score screen carries on.
 */
#include "app/ScoreScreenServicesInstall.h"

#include <exception>

#include "backend/utils/ListenerUtils.h"
#include "contracts/matchclient/ScoreScreenHooks.h"
#include "engine/core/Log.h"
#include "match/client/score/EnterScoreScreenFlow.h"
#include "match/core/data/GameData.h"
#include "match/core/data/RuvanData.h"
#include "meta/account/AccountManager.h"
#include "meta/account/ClientServices.h"
#include "meta/account/LobbyRuvanDisplayer.h"
#include "meta/account/MatchPassesResolver.h"
#include "meta/account/PlayerData.h"
#include "meta/account/RuvanSkinsManager.h"
#include "meta/lobby/party/PartyMessages.h"
#include "meta/lobby/party/RuvoPartyDataStore.h"
#include "meta/tournaments/LocalTournamentsManager.h"
#include "meta/tournaments/TournamentDataUtils.h"
#include "meta/tournaments/TournamentInfoScreenState.h"
#include "meta/tournaments/TournamentsManager.h"
#include "meta/utils/MenuNavigationUtils.h"
#include "services/ads/IronSourceManager.h"

namespace Ruvo::App {

namespace {

using Account::ClientServices;
using OutOfMatch::Screens::Tournaments::TournamentDataClone;
using OutOfMatch::Screens::Tournaments::TournamentDataUtils;
using OutOfMatch::Screens::Tournaments::TournamentsManager;

// DidCompleteAllMatches is asked only when the data is set; an empty clone counts as not
// completed.
ScoreScreenTournament Copy(const TournamentDataClone& t) {
    return ScoreScreenTournament{t.IsDataSet(), t.Id, t.IsLocal, t.IsDataSet() && t.DidCompleteAllMatches()};
}

// Tournament operations throw for an unknown tournament: logged, and the copy is empty.
template <class F>
ScoreScreenTournament Guarded(const char* what, F&& f) {
    // The copy is made inside the try, so an exception from Copy is caught as well as one from the
    // operation. Something thrown that does not derive from std::exception still passes through.
    try {
        return Copy(f());
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("Score screen: ") + what + ": " + e.what());
        return {};
    }
}

}  // namespace

// Every step assigns a slot rather than adding to a list, so a second call replaces the lambdas
// with equal ones.
void InstallScoreScreenServices() {
    ScoreScreenHooks::MatchResultListener = [] { return ClientServices::MatchResultListener(); };
    ScoreScreenHooks::AccountNumbers = []() -> std::optional<ScoreScreenAccountNumbers> {
        auto* manager = ClientServices::AccountManager();
        // An account that is not initialised counts as absent. The empty optional lets the caller
        // tell that case from an account whose numbers are really zero.
        if (!manager || !manager->IsInitialized()) return std::nullopt;
        const auto account = manager->Account();
        return ScoreScreenAccountNumbers{account.Xp, account.RuvoCoins, account.Stars, account.MatchPasses};
    };
    ScoreScreenHooks::CurrentRuvanData = [] { return ::PlayerData::CurrentRuvanData(); };
    ScoreScreenHooks::SecondsToNextRefill = [] { return Account::MatchPassesResolver::SecondsToNextRefill(); };
    ScoreScreenHooks::UpdateWithMatchResults = [](const ClientMatchResultsResponse& results) {
        // Without a manager the results are dropped, with no log line.
        if (auto* manager = ClientServices::AccountManager()) manager->UpdateWithMatchResults(results);
    };
    ScoreScreenHooks::BoxesBeforeMatch = [](const std::string& matchType) {
        auto* manager = ClientServices::AccountManager();
        if (!manager) return ScoreScreenMatchTypeBoxes{};
        // The account is a copy: keep it alive while its record is read.
        const auto before = manager->AccountBeforeLastestTransactions();
        const auto* info = before.MatchesTypeInfo.Find(matchType);
        // A match type without a record gives the same default boxes as a missing manager, so the
        // caller cannot tell the two apart.
        if (!info) return ScoreScreenMatchTypeBoxes{};
        return ScoreScreenMatchTypeBoxes{info->Tokens, info->Boxes, info->TokensPerBox};
    };
    ScoreScreenHooks::LastSelectedTournamentId = [] { return TournamentsManager::LastSelectedTournamentId(); };
    ScoreScreenHooks::ApplyTournamentMatchResults = [](const std::string& id, int diamonds, int kills) {
        return Guarded("the match's results not applied to the tournament",
                       [&] { return TournamentDataUtils::ApplyMatchResults(id, diamonds, kills); });
    };
    ScoreScreenHooks::SetLocalPlayerRank = [](const std::string& id) {
        // Guarded needs a tournament to copy, and this hook has none to return, so it catches and
        // logs for itself.
        try {
            Tournaments::LocalTournamentsManager::SetLocalPlayerRank(id);
        } catch (const std::exception& e) {
            Engine::Log::Error(std::string("Score screen: the local rank not set: ") + e.what());
        }
    };
    ScoreScreenHooks::IncrementPlayedMatchType = [](const std::string& id, const std::string& matchType) {
        return Guarded("the played match not counted",
                       [&] { return TournamentDataUtils::IncrementPlayedMatchType(id, matchType); });
    };
    ScoreScreenHooks::SetLocalTournamentAsClosed = [](const std::string& id) {
        // The copy Guarded returns is discarded, so a failure shows only in the log.
        Guarded("the local tournament not closed", [&] { return TournamentDataUtils::SetLocalTournamentAsClosed(id); });
    };
    ScoreScreenHooks::LastSelectedTournament = []() -> std::optional<TournamentMatchData> {
        try {
            // One copy is taken, so the id, the local flag and both counts describe the same
            // tournament at the same moment. Unset data and an exception both end as an empty
            // optional, without a log line.
            const TournamentDataClone t = TournamentsManager::LastSelectedTournamentData();
            if (!t.IsDataSet()) return std::nullopt;
            return TournamentMatchData{t.Id, t.IsLocal, t.GetAllMatchesCount(), t.GetAllCompleteMatchesCount()};
        } catch (const std::exception&) {
            return std::nullopt;
        }
    };
    ScoreScreenHooks::TournamentMatchesLeft = [](const std::string& matchType) {
        try {
            return TournamentsManager::LastSelectedTournamentData().GetMatchesLeftForMatchType(matchType);
        } catch (const std::exception&) {
            // A failed lookup reads the same as a tournament with no matches left for this type.
            return 0;
        }
    };
    using OutOfMatch::Screens::Tournaments::TournamentInfoScreenState;
    ScoreScreenHooks::TournamentInfoSelectedMatchType = [] { return TournamentInfoScreenState::SelectedMatchType(); };
    ScoreScreenHooks::OnTournamentMatchComplete = [](int diamonds) {
        TournamentInfoScreenState::OnTournamentMatchComplete(diamonds);
    };
    ScoreScreenHooks::LoadTournamentInfo = [] { OutOfMatch::Utils::MenuNavigationUtils::LoadTournamentInfo(); };
    ScoreScreenHooks::LoadTournamentsLobby = [] { OutOfMatch::Utils::MenuNavigationUtils::LoadTournamentsLobby(); };
    // This slot belongs to the flow itself rather than to ScoreScreenHooks, and it passes the
    // navigation's result back.
    Match::Score::EnterScoreScreenFlow::LoadMainMenu = [] { return OutOfMatch::Utils::MenuNavigationUtils::LoadMainMenu(); };
    ScoreScreenHooks::SendPlayerLeftScoreScreen = [] {
        // The hook's caller learns nothing of the outcome: success is ignored and failure becomes
        // a warning.
        Lobby::Party::SendPartyMessage<Lobby::Party::PlayerLeftScoreScreenPartyMessage>().Done(
            [](const auto&) {},
            [](const Engine::Error& e) {
                Engine::Log::Warning("Score screen: player_left_score_screen not sent: " + Engine::ErrorMessage(e));
            });
    };
    ScoreScreenHooks::IsPartyMemberReady = [](const std::string& id) { return Lobby::Party::RuvoPartyDataStore::IsReady(id); };
    ScoreScreenHooks::CharacterIconImage = [](const std::string& ruvanId, const std::string& skinId) {
        // The party store carries the character's own id for its default look.
        if (!skinId.empty() && skinId != ruvanId)
            return Account::RuvanSkinsManager::GetCharacterImage(skinId, Account::RuvanSkinsManager::ImageType::Icon);
        // Reached when skinId is empty or equal to ruvanId; a different skin id has already
        // returned its own icon. Without game data, or for a character it does not hold, the
        // answer is an empty string.
        auto* data = Data::GameData::Instance();
        auto ruvan = data ? data->GetRuvanById(ruvanId) : nullptr;
        return ruvan ? ruvan->RuvanIconImage() : std::string();
    };
    ScoreScreenHooks::AttachRuvanDisplayer = [](Engine::GameObject& object) -> ILobbyRuvanDisplayer* {
        // The component goes back as its interface, so the score screen need not know the concrete
        // type.
        return object.AddComponent<Account::LobbyRuvanDisplayer>();
    };
    ScoreScreenHooks::PlayOutcomeAnimation = [](ILobbyRuvanDisplayer& stand, bool win) {
        // Recovers the concrete type that AttachRuvanDisplayer added, since the animation call is
        // made on that type. A stand of another type is left alone.
        if (auto* displayer = dynamic_cast<Account::LobbyRuvanDisplayer*>(&stand))
            displayer->TriggerCharacterAnimation(win ? Account::RuvanLobbyAnimationActivator::AnimationState::Win
                                                     : Account::RuvanLobbyAnimationActivator::AnimationState::Loss);
    };
    using Ads::IronSourceManager;
    ScoreScreenHooks::IsRuvoCoinsRewardedVideoAvailable = [] {
        auto* ads = IronSourceManager::Instance();
        // Without a manager instance the answer is false, as if no video were available.
        return ads && ads->IsRuvoCoinsRewardedVideoAvailable();
    };
    ScoreScreenHooks::IsRewardedVideoAvailable = [] {
        auto* ads = IronSourceManager::Instance();
        return ads && ads->IsRewardedVideoAvailable();
    };
    ScoreScreenHooks::RuvoCoinsVideoReward = [] { return IronSourceManager::Settings().ruvo_coins_reward; };
    ScoreScreenHooks::RuvoCoinsVideoMultiplier = [] { return IronSourceManager::Settings().ruvo_coins_reward_multiplier; };
    ScoreScreenHooks::RewardedVideoOffered = [](const std::string& type, int gems, int coins) {
        Harlo::Quindle::Utils::ListenerUtils::ExecuteListener<IronSourceManager::IRewardedVideoOfferedListener>(
            [&](IronSourceManager::IRewardedVideoOfferedListener& l) { l.OnRewardedVideoOffered(type, gems, coins); });
    };
    ScoreScreenHooks::ShowRuvoCoinsVideo = [](int coins) {
        // Without a manager instance no video is shown and the caller is not told, so the
        // availability hook is the one to ask first.
        if (auto* ads = IronSourceManager::Instance())
            ads->ShowRewardedVideo(IronSourceManager::RewardedVideoType::RuvoCoins, coins, {}, {});
    };
    ScoreScreenHooks::SubscribeRuvoCoinsReceived = [](std::function<void(int)> handler) {
        // The answer is the registration's id, which the unsubscribe hook below hands to Remove. A
        // subscriber whose handler captures a screen has to keep the id and unsubscribe before
        // that screen goes away.
        return IronSourceManager::OnRuvoCoinsReceived.Add(std::move(handler));
    };
    ScoreScreenHooks::UnsubscribeRuvoCoinsReceived = [](uint64_t id) { IronSourceManager::OnRuvoCoinsReceived.Remove(id); };
}

}  // namespace Ruvo::App
