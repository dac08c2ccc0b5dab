/*
 * Turns game callbacks into named analytics events. ListenerUtils delivers the callbacks to the
 * single handler registered by CreateOnce; each method fills an event with details, largely from
 * ClientAnalyticsHelper, and hands it to SubmitEvent, which adds the session properties and sends
 * it. Login sets identity and account attributes before it opens a session, a pause closes the
 * session and a resume opens a new one. The session's start time and event counter are shared by
 * all events, and the match start time links the beginning of a match to its end event.
 */
#include "services/analytics/ClientAnalyticsHandler.h"

#include <chrono>

#include "backend/Quindle.h"
#include "backend/lobby/QuindleLobbyClient.h"
#include "backend/utils/ListenerUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "foundation/harlo/playerprefs/PlayerPrefsInt.h"
#include "match/core/MatchService.h"
#include "match/core/data/ClientMatchResults.h"
#include "match/core/data/MatchContext.h"
#include "meta/account/ClientServices.h"
#include "meta/account/MatchPassesResolver.h"
#include "meta/account/MatchTypeRuvoCoinPoolsResolver.h"
#include "meta/account/PlayerData.h"
#include "services/analytics/ClientAnalyticsHelper.h"
#include "shell/bootstrap/Bootstrap.h"
#include "shell/bootstrap/ClientStartupState.h"
#include "contracts/services/AnalyticsSources.h"

namespace Ruvo::Infrastructure::Analytics {

using H = ClientAnalyticsHelper;
using Harlo::Quindle::Utils::ListenerUtils;
using Ruvo::Account::RoadType;

namespace {

// Kept in the player preferences, so numbering continues across launches; the default 0 makes the
// first session number 1.
Harlo::PlayerPrefsExtensions::PlayerPrefsInt SessionNumberPref() {
    return Harlo::PlayerPrefsExtensions::PlayerPrefsInt(ClientAnalyticsHandler::SessionNumberKey, 0);
}

// The handler's registration ends with its runtime: a new runtime starts without one.
const bool g_resetRegisteredClientAnalyticsHandler = (Engine::Runtime::AddResetHandler("ClientAnalyticsHandler", [] {
                                  ClientAnalyticsHandler::ResetForTesting();
                              }),
                              true);

// Until the CDN properties are there, events are not blocked.
bool AnalyticsBlocked() {
    const auto& properties = ClientStartupState::CdnProperties;
    return properties && properties->block_mixpanel_analytics;
}

}  // namespace

// A repeated call returns the existing handler without registering it again, so one callback does
// not produce two events.
ClientAnalyticsHandler* ClientAnalyticsHandler::CreateOnce() {
    if (_instance) return _instance.get();
    _instance = std::make_unique<ClientAnalyticsHandler>();
    ListenerUtils::Register(_instance.get());
    return _instance.get();
}

void ClientAnalyticsHandler::ResetForTesting() {
    // Unregistering comes before the object is freed, because the registration was made with a raw
    // pointer to it.
    if (_instance) ListenerUtils::Unregister(_instance.get());
    _instance.reset();
    // The counter is static and would otherwise carry on into the next handler.
    _eventNumber = 1;
}

void ClientAnalyticsHandler::SubmitEvent(TolvaneAnalyticsEvent& evt) {
    // A blocked event is dropped before the counter moves, so it uses up no number.
    if (AnalyticsBlocked()) return;
    // Seconds since the latest SendSessionStartEvent: an event 90 seconds into the session carries
    // 90.
    const double duration =
        std::chrono::duration<double>(Engine::Time::WallNow() - _sessionInitDateTime).count();
    // The stamps go into the caller's own event, which is why the parameter is a non-const
    // reference. The number is read before it is raised, so the first event of a session carries
    // 1.
    evt.Track("SessionNum", SessionNumberPref().Value())
        .Track("EventNum", _eventNumber)
        .Track("SessionDuration", static_cast<float>(duration));
    evt.Send();
    _eventNumber++;
}

TolvaneAnalyticsEvent& ClientAnalyticsHandler::TrackBoxesAndPools(TolvaneAnalyticsEvent& evt) {
    evt.Track("HasDailyBoxReward", H::HasDailyBoxReward()).Track("HasBoxReward", H::HasAnyMatchBoxesAvailable());
    // The pool property is left out when there is nothing to report, instead of being sent as an
    // empty string.
    if (const std::string pools = H::RvcPoolRemaining(); !pools.empty()) evt.Track("RvcPoolRemainig", pools);
    return evt;
}

void ClientAnalyticsHandler::SendSessionStartEvent() {
    auto session = SessionNumberPref();
    // The number, counter and start time must all be set before the submit below, which reads
    // them: a stored 4 becomes 5, and Session_Start goes out as event 1 with a duration near 0.
    // The stored number rises even when analytics are blocked.
    session.SetValue(session.Value() + 1);
    _eventNumber = 1;
    _sessionInitDateTime = Engine::Time::WallNow();
    TolvaneAnalyticsEvent evt("Session_Start");
    evt.Track("Trigger", "")
        .Track("RoadXpLevel", Ruvo::Account::ProgressionRoadsManager::GetCurrentLevelInRoad(RoadType::Xp))
        .Track("RoadStarsLevel", Ruvo::Account::ProgressionRoadsManager::GetCurrentLevelInRoad(RoadType::Stars));
    TrackBoxesAndPools(evt);
    SubmitEvent(evt);
    _isInSession = true;
}

void ClientAnalyticsHandler::SendSessionEndEvent() {
    // Cleared first, so another pause before the next session start does not send a second
    // Session_End.
    _isInSession = false;
    // Leaving during a match is reported as a disconnect, submitted before Session_End so that
    // Session_End is the last event this method sends for the session.
    if (Ruvo::Match::MatchService::IsInMatch()) {
        TolvaneAnalyticsEvent disconnect("Match_Disconnect");
        disconnect.Track("MatchType", H::CurrentSelectedMatchType()).Track("PartySize", H::PartySize());
        SubmitEvent(disconnect);
    }
    TolvaneAnalyticsEvent evt("Session_End");
    TrackBoxesAndPools(evt);
    SubmitEvent(evt);
    // The queued events leave before the application goes to the background.
    if (const auto& manager = Ruvo::Account::ClientServices::AnalyticsManager()) manager->Flush();
}

// A reply without an id is passed on as an empty account id. The empty ruvan id makes
// UpdateTrackedAccountAttributes look up the current one.
void ClientAnalyticsHandler::OnSuccessfulLogin(const RuvoLoginResponse& loginResponse) {
    // The start-up has set the current character by now: the stored one, else the reply's default.
    OnSuccessfulLogin(loginResponse.id.value_or(""), "");
}

void ClientAnalyticsHandler::OnSuccessfulLogin(const std::string& accountId, const std::string& startupRuvanId) {
    const auto& manager = Ruvo::Account::ClientServices::AnalyticsManager();
    // Without a manager the identity and attributes are skipped, but the session below is still
    // opened and numbered.
    if (manager) {
        manager->Identify(accountId);
        manager->SetTrackingAttribute("Version", Bootstrap::Settings ? Bootstrap::Settings->VersionString : "");
        manager->SetTrackingAttribute("Platform", "Linux");
        auto* client = Harlo::Quindle::Quindle::Client();
        // With no client an empty session takes its place, so the optional fields fall back to
        // their defaults. The const reference extends the temporary's life to the end of this
        // block.
        const auto& session = client ? client->Session() : Harlo::Quindle::Core::QuindleSession{};
        manager->SetTrackingAttribute("PublicId", session.PublicId.value_or(""));
        // A missing or empty name is not sent, so it cannot overwrite a name set earlier.
        if (session.Name && !session.Name->empty()) {
            manager->Set("name", *session.Name);
            manager->Set("$name", *session.Name);
        }
    }
    // Done before the session starts, so the attributes are up to date when Session_Start is
    // submitted.
    UpdateTrackedAccountAttributes(startupRuvanId);
    SendSessionStartEvent();
    const auto& auth = Harlo::Quindle::Lobby::QuindleLobbyClient::LastAuthResponse;
    // A match still running at login is reported after Session_Start, so the reconnect counts in
    // the new session.
    if (auth && auth->match_in_progress) SubmitMatchReconnect();
}

void ClientAnalyticsHandler::SubmitMatchReconnect() {
    TolvaneAnalyticsEvent evt("Match_Reconnect");
    evt.Track("MatchType", H::CurrentSelectedMatchType()).Track("PartySize", H::PartySize());
    SubmitEvent(evt);
}

void ClientAnalyticsHandler::UpdateTrackedAccountAttributes(const std::string& ruvanId) {
    std::string id = ruvanId;
    // The id is chosen in steps: the one given, else the player's current one, else "unknown", so
    // the RuvanName attribute is never empty.
    if (id.empty()) id = ::PlayerData::CurrentRuvanId();
    if (id.empty()) id = "unknown";
    const auto& manager = Ruvo::Account::ClientServices::AnalyticsManager();
    if (!manager) return;
    // One snapshot feeds all the balances below, and the level is worked out from its xp, so level
    // and XPBalance agree.
    const auto account = H::CurrentAccountData();
    manager->SetTrackingAttribute("RuvoCoinsBalance", account.RuvoCoins);
    manager->SetTrackingAttribute("GemsBalance", account.Gems);
    manager->SetTrackingAttribute("StarsBalance", account.Stars);
    manager->SetTrackingAttribute("XPBalance", account.Xp);
    manager->SetTrackingAttribute("PassBalance", account.MatchPasses);
    manager->SetTrackingAttribute(
        "Level", Ruvo::Account::ProgressionRoadsManager::GetPlayerLevelStatus(RoadType::Xp, account.Xp).Level);
    manager->SetTrackingAttribute("RuvanName", id);
}

// Committed transactions can change the balances, so the tracked attributes are refreshed; the
// empty id selects the current ruvan.
void ClientAnalyticsHandler::AccountTransactionsCommitted() { UpdateTrackedAccountAttributes(""); }

void ClientAnalyticsHandler::AppPaused() {
    // A pause before the first login, or a second one without a resume between, finds no open
    // session and sends nothing.
    if (_isInSession) SendSessionEndEvent();
}

void ClientAnalyticsHandler::AppResumed(bool willRestart) {
    if (willRestart) return;  // the reset's next login starts the next session
    // A resume does not continue the old session: it takes the next session number and restarts
    // the event count at 1.
    SendSessionStartEvent();
    SubmitMatchReconnect();
}

void ClientAnalyticsHandler::OnSceneChanged(const std::string& oldSceneName, const std::string& newSceneName) {
    using Ruvo::Account::ProgressionRoadsManager;
    // Each scene change sends one event. The lobby and the road screen have their own and return
    // early, so neither is also counted as a Menu_Navigate; every other scene falls through to
    // that one.
    if (newSceneName == "Menu") {
        TolvaneAnalyticsEvent evt("Enter_Lobby");
        evt.Track("Source", H::CalculateLobbyEntranceSource(oldSceneName))
            .Track("HasDailyBoxReward", H::HasDailyBoxReward())
            .Track("HasBoxReward", H::HasAnyMatchBoxesAvailable())
            .Track("HasXpRoadReward", H::HasXpRoadRewards())
            .Track("HasStarRoadReward", H::HasStarRoadRewards())
            .Track("HasRuvansFlag", H::HasRuvanNotifications())
            .Track("HasFriendInvites", H::HasFriendInvites())
            .Track("RuvanLevel", H::CurrentRuvanLevel())
            .Track("RuvanLevelPower", H::CurrentRuvanPower())
            .Track("RuvanLevelPowerTarget", H::CurrentRuvanPowerNeededToLevelup())
            .Track("RoadXpLevel", ProgressionRoadsManager::GetCurrentLevelInRoad(RoadType::Xp))
            .Track("RoadStarsLevel", ProgressionRoadsManager::GetCurrentLevelInRoad(RoadType::Stars))
            .Track("MatchType", H::CurrentSelectedMatchType())
            .Track("BoxTokens", H::CurrentMatchTypeBoxTokens())
            .Track("RoadStarsLevelTarget", H::GetCurrentRoadTarget(RoadType::Stars))
            .Track("RoadXpLevelTarget", H::GetCurrentRoadTarget(RoadType::Xp))
            .Track("BoxTarget", H::CurrentMatchTypeBoxTokenCost());
        SubmitEvent(evt);
        return;
    }
    if (newSceneName == "RoadsAndMission") {
        // The source hands the road over in another type, and the cast does not check that the
        // value is a known RoadType.
        const auto road = static_cast<RoadType>(AnalyticsSources::CurrentRoadType());
        TolvaneAnalyticsEvent evt("Road_Open");
        evt.Track("RoadType", H::RoadTypeName(road))
            .Track("Source", "Lobby")
            .Track("RoadStarsLevelTarget", H::GetCurrentRoadTarget(RoadType::Stars))
            .Track("RoadXpLevelTarget", H::GetCurrentRoadTarget(RoadType::Xp))
            .Track("RoadXpLevel", ProgressionRoadsManager::GetCurrentLevelInRoad(RoadType::Xp))
            .Track("RoadStarsLevel", ProgressionRoadsManager::GetCurrentLevelInRoad(RoadType::Stars));
        SubmitEvent(evt);
        return;
    }
    TolvaneAnalyticsEvent evt("Menu_Navigate");
    evt.Track("FromScreen", oldSceneName).Track("ToScreen", newSceneName);
    // The info screen event describes the player's current ruvan, taken from PlayerData because
    // the scene change itself carries only the two scene names.
    if (newSceneName == "CharacterInfoScreen") {
        const std::string current = ::PlayerData::CurrentRuvanId();
        evt.Track("RuvanName", H::RuvanDisplayName(current))
            .Track("IsUnlocked", H::CurrentAccountData().RuvansResources.GetRuvanResourcesByName(current).Unlocked);
    } else if (newSceneName == "Characters") {
        // The property is sent only when there is something to list.
        if (const std::string counts = H::RuvanNotifications(); !counts.empty()) evt.Track("RuvanNotifications", counts);
    }
    SubmitEvent(evt);
}

namespace {
std::string JoinedRuvanNames() {
    std::string joined;
    // The separator is chosen from what is already joined, so the first name gets none: "A" and
    // "B" give "A,B", and no names give an empty string.
    for (const auto& name : ClientAnalyticsHelper::AvailableRuvanNames()) joined += (joined.empty() ? "" : ",") + name;
    return joined;
}
// Read again at the match's end, so Match_Start and Match_End agree only as long as IsPlayAgain
// does not change in between.
std::string MatchSource() { return Ruvo::Account::ClientServices::IsPlayAgain ? "Replay" : "New_Match"; }
}  // namespace

void ClientAnalyticsHandler::OnMatchStartApproved(const std::string& matchType, bool isLocalPlay, bool isTournament) {
    // An empty type is logged but does not stop the event, which then goes out with an empty
    // MatchType.
    if (matchType.empty()) Engine::Log::Error("Match type is not set");
    // A local match has no entering of its own: its length counts from the approval.
    if (isLocalPlay) _lastMatchStartTime = Engine::Time::RealtimeSinceStartup();
    TolvaneAnalyticsEvent evt("Match_Start");
    // TournamentId is the last selected tournament and is sent for ordinary matches too, so
    // IsTournament has to be read along with it.
    evt.Track("MatchType", matchType)
        .Track("RuvanName", H::RuvanDisplayName(::PlayerData::CurrentRuvanId()))
        .Track("AvailableRuvans", JoinedRuvanNames())
        .Track("MatchSource", MatchSource())
        .Track("PartySize", H::PartySize())
        .Track("IsPartyLeader", H::IsPartyLeader())
        .Track("IsLocalPlay", isLocalPlay)
        .Track("PassCap", Ruvo::Account::MatchPassesResolver::MatchPassesMax())
        .Track("LocalPlayNumber", Ruvo::Match::LocalPlayManager::TutorialMatchesCompleted())
        .Track("IsTournament", isTournament)
        .Track("TournamentId", AnalyticsSources::LastSelectedTournamentId());
    SubmitEvent(evt);
}

// The reference point for MatchDuration. It overwrites the value set at a local match's approval
// if this callback follows.
void ClientAnalyticsHandler::OnEnteredMatch() { _lastMatchStartTime = Engine::Time::RealtimeSinceStartup(); }

void ClientAnalyticsHandler::OnMatchEnded(const ClientMatchResultsResponse& results, bool isLocalPlay,
                                          bool isTournament) {
    // Results without a type use the one last started. The same value also selects the coin pool
    // reported below, so the type and the pool match.
    const std::string matchType =
        results.match_type ? *results.match_type : Ruvo::Infrastructure::Services::MatchContext::LastStartedMatchTypeId();
    TolvaneAnalyticsEvent evt("Match_End");
    // XpEarned is a sum: 40 xp and 15 from kills are sent as 55. MatchDuration is measured from
    // _lastMatchStartTime, so a start at 100 seconds and an end at 340 give 240.
    evt.Track("MatchType", matchType)
        .Track("AvailableRuvans", JoinedRuvanNames())
        .Track("PartySize", H::PartySize())
        .Track("MatchSource", MatchSource())
        .Track("IsPartyLeader", H::IsPartyLeader())
        .Track("Kills", results.kills)
        .Track("BoxTokensEarned", results.tokens)
        .Track("StarsEarned", results.stars)
        .Track("XpEarned", results.xp + results.xp_from_kills)
        .Track("RvcEarned", results.ruvo_coins)
        .Track("Rank", results.rank)
        .Track("MatchDuration", static_cast<float>(Engine::Time::RealtimeSinceStartup() - _lastMatchStartTime))
        .Track("Deaths", ::PlayerData::CurrentMatchDeaths())
        .Track("ArenaRVCRemaining", Ruvo::Account::MatchTypeRuvoCoinPoolsResolver::GetMatchTypeCoinPool(matchType))
        .Track("IsLocalPlay", isLocalPlay)
        .Track("PassCap", Ruvo::Account::MatchPassesResolver::MatchPassesMax())
        .Track("LocalPlayNumber", Ruvo::Match::LocalPlayManager::TutorialMatchesCompleted())
        .Track("IsTournament", isTournament)
        .Track("TournamentId", AnalyticsSources::LastSelectedTournamentId());
    SubmitEvent(evt);
}

void ClientAnalyticsHandler::OnRuvanUnlocked(const std::string& ruvanId, Ruvo::UI::ReceivedResourcesOrigin origin) {
    TolvaneAnalyticsEvent evt("RuvanUnlock");
    // The power is read from the account data when the callback runs; the source is the origin in
    // text form.
    evt.Track("Power", H::CurrentAccountData().RuvansResources.GetRuvanResourcesByName(ruvanId).Power)
        .Track("Source", Ruvo::UI::ToString(origin))
        .Track("RuvanName", H::RuvanDisplayName(ruvanId));
    SubmitEvent(evt);
}

void ClientAnalyticsHandler::OnRuvanChanged(const std::string& previousRuvanId, const std::string& currentRuvanId) {
    const auto& manager = Ruvo::Account::ClientServices::AnalyticsManager();
    // The attribute is switched to the new ruvan before the event is submitted, and a missing
    // manager skips only this step.
    if (manager) manager->SetTrackingAttribute("RuvanName", H::RuvanDisplayName(currentRuvanId));
    TolvaneAnalyticsEvent evt("ruvan_change");
    evt.Track("OldRuvanName", H::RuvanDisplayName(previousRuvanId))
        .Track("NewRuvanNAme", H::RuvanDisplayName(currentRuvanId));
    SubmitEvent(evt);
}

// The argument is ignored, so the event does not tell why the connection ended. It has the same
// name and properties as the one SendSessionEndEvent sends when the application pauses in a match.
void ClientAnalyticsHandler::OnDisconnectedFromMatch(int) {
    TolvaneAnalyticsEvent evt("Match_Disconnect");
    evt.Track("MatchType", H::CurrentSelectedMatchType()).Track("PartySize", H::PartySize());
    SubmitEvent(evt);
}

void ClientAnalyticsHandler::OnQuindleLobbyAuthenticated(const Harlo::Quindle::Lobby::BaseQuindleLobbyResponse&) {
    const auto& auth = Harlo::Quindle::Lobby::QuindleLobbyClient::LastAuthResponse;
    // The reply passed in is not used: the decision rests on the lobby client's last
    // authentication, and nothing is sent if there is none or no match is in progress.
    if (!auth || !auth->match_in_progress) return;
    TolvaneAnalyticsEvent evt("match_reconnect");
    SubmitEvent(evt);
}

void ClientAnalyticsHandler::OnTryRuvanStart(const std::string& ruvanId) {
    TolvaneAnalyticsEvent evt("Try_Ruvan_Start");
    // Sends the id as given, not the display name used by the unlock and change events;
    // Try_Ruvan_End does the same, so the two can be paired.
    evt.Track("Ruvan", ruvanId);
    SubmitEvent(evt);
}

void ClientAnalyticsHandler::OnTryRuvanEnd(const std::string& ruvanId) {
    TolvaneAnalyticsEvent evt("Try_Ruvan_End");
    evt.Track("Ruvan", ruvanId);
    SubmitEvent(evt);
}

void ClientAnalyticsHandler::OnLocalPlayAllMatchesCompleted() {
    TolvaneAnalyticsEvent evt("Local_Play_All_Matches_Completed");
    SubmitEvent(evt);
}

void ClientAnalyticsHandler::OnMatchHighPing() {
    // Carries no measured ping, just the properties that SubmitEvent adds; the caller decides what
    // counts as high, and likewise for low.
    TolvaneAnalyticsEvent evt("Match_High_Ping");
    SubmitEvent(evt);
}

void ClientAnalyticsHandler::OnMatchLowPing() {
    TolvaneAnalyticsEvent evt("Match_Low_Ping");
    SubmitEvent(evt);
}

void ClientAnalyticsHandler::OnRewardedVideoOffered(const std::string& type, int gems, int ruvoCoins) {
    TolvaneAnalyticsEvent evt("Rewarded_Video_Offered");
    // For a video of the road the pop-up passes "rewarded_video_road", the next milestone's gems
    // and 0 coins.
    evt.Track("Type", type).Track("Gems", gems).Track("RuvoCoins", ruvoCoins);
    SubmitEvent(evt);
}

void ClientAnalyticsHandler::OnStartedWatchingRewardedVideo(const std::string& type, int gems, int ruvoCoins) {
    TolvaneAnalyticsEvent evt("Started_Watching_Rewarded_Video");
    // The rewards go under other keys here than in the offered and claimed events, GemsReward and
    // RvcReward instead of Gems and RuvoCoins, so a comparison of the three has to map them.
    evt.Track("Type", type).Track("RvcReward", ruvoCoins).Track("GemsReward", gems);
    SubmitEvent(evt);
}

void ClientAnalyticsHandler::OnRewardedVideoRewardClaimed(const std::string& type, int gems, int ruvoCoins) {
    TolvaneAnalyticsEvent evt("Rewarded_Video_Reward_Claimed");
    evt.Track("Type", type).Track("Gems", gems).Track("RuvoCoins", ruvoCoins);
    SubmitEvent(evt);
}

void ClientAnalyticsHandler::OnTournamentTicketPurchased(const std::string& tournamentId, const std::string& name,
                                                         int participationCost) {
    TolvaneAnalyticsEvent evt("Tournament_Ticket_Purchased");
    evt.Track("TournamentId", tournamentId).Track("TournamentName", name).Track("Cost", participationCost);
    SubmitEvent(evt);
}

void ClientAnalyticsHandler::OnTournamentInfoScreenOpened(const std::string& tournamentId, const std::string& name,
                                                          int participationCost,
                                                          std::chrono::system_clock::time_point startTime,
                                                          int playerRank, bool isFeatured) {
    TolvaneAnalyticsEvent evt("Tournament_Info_Screen_Opened");
    // The start time is wrapped in AnalyticsDateTime, so it is tracked as a date and not as a bare
    // number.
    evt.Track("TournamentId", tournamentId)
        .Track("TournamentName", name)
        .Track("Cost", participationCost)
        .Track("StartDateTime", Harlo::Analytics::AnalyticsDateTime{startTime})
        .Track("CurrentRank", playerRank)
        .Track("IsFeatured", isFeatured);
    SubmitEvent(evt);
}

void ClientAnalyticsHandler::OnTournamentCompleted(const std::string& tournamentId) {
    TolvaneAnalyticsEvent evt("Tournament_Completed");
    evt.Track("TournamentId", tournamentId);
    SubmitEvent(evt);
}

void ClientAnalyticsHandler::OnMailboxMessageOpened(const std::string& mailId, bool hasClaimablePackage) {
    TolvaneAnalyticsEvent evt("Mailbox_Message_Opened");
    // HasClaimButton is derived from whether the message has a claimable package, not from the
    // state of the screen.
    evt.Track("MailId", mailId).Track("HasClaimButton", hasClaimablePackage);
    SubmitEvent(evt);
}

void ClientAnalyticsHandler::OnTournamentPrizeClaimed(const std::string& tournamentId, const std::string& mailId,
                                                      const std::string& prizeName) {
    TolvaneAnalyticsEvent evt("Mailbox_Prize_Claimed");
    // Carries the mail id as well as the tournament's, so the claim can be matched to the
    // Mailbox_Message_Opened event of the same mail.
    evt.Track("TournamentId", tournamentId).Track("MailId", mailId).Track("PrizeName", prizeName);
    SubmitEvent(evt);
}

void ClientAnalyticsHandler::OnGeoBlock() {
    TolvaneAnalyticsEvent evt("Geo_Block");
    SubmitEvent(evt);
}

void ClientAnalyticsHandler::OnAccountNameChanged(const std::string& oldName, const std::string& newName) {
    TolvaneAnalyticsEvent evt("Name_Set");
    // The new name goes under plain "Name", with the previous one beside it.
    evt.Track("OldName", oldName).Track("Name", newName);
    SubmitEvent(evt);
}

}  // namespace Ruvo::Infrastructure::Analytics
