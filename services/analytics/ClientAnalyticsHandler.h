#pragma once
// The one place where the game client turns what happens into analytics events: it listens,
// through the listener registry, to the screens, the account, the matches, the ping rules,
// local play, the rewarded videos, the tournaments and the mailbox, and sends named events with the session attributes
// ("SessionNum", "EventNum", "SessionDuration") through the default manager. It also sets the
// global attributes and the profile properties of the account. One per process, made by the
// client start-up at its first login and registered for all its interfaces; never on the
// dedicated server. Main thread only.
#include <memory>
#include <string>

#include "backend/listeners/IQuindleLobbyAuthenticationHandler.h"
#include "contracts/match/IRuvoMatchActionListener.h"
#include "contracts/match/IRuvoPingTrackerListener.h"
#include "contracts/scenes/ISceneChangedHandler.h"
#include "engine/core/Time.h"
#include "match/core/LocalPlayManager.h"
#include "match/core/MatchPingAnalyticsManager.h"
#include "match/core/data/MatchingUtils.h"
#include "meta/account/IManageRuvanListener.h"
#include "meta/account/ClaimRewardUtils.h"
#include "meta/account/IRuvoAccountDataListener.h"
#include "meta/mailbox/MailboxManager.h"
#include "meta/tournaments/TournamentEnrolment.h"
#include "meta/tournaments/TournamentInfoScreenManager.h"
#include "services/ads/IronSourceManager.h"
#include "services/analytics/TolvaneAnalyticsEvent.h"
#include "shell/bootstrap/IAccountNameChangeListener.h"
#include "shell/bootstrap/IGeoBlockListener.h"
#include "shell/bootstrap/IRuvoLoginListener.h"
#include "shell/reset/IAppResetManagerListener.h"

namespace Ruvo::Infrastructure::Analytics {

class ClientAnalyticsHandler : public ISceneChangedHandler,
                               public IRuvoMatchActionListener,
                               public Ruvo::Account::IRuvoAccountDataListener,
                               public Ruvo::Account::IManageRuvanListener,
                               public Ruvo::Helpers::IAppResetManagerListener,
                               public IRuvoPingTrackerListener,
                               public Harlo::Quindle::IQuindleLobbyAuthenticationHandler,
                               public Ruvo::Match::ITryRuvanStartListener,
                               public Ruvo::Match::ITryRuvanEndListener,
                               public Ruvo::Match::ILocalPlayAllMatchesCompletedListener,
                               public Ruvo::Analytics::MatchPingAnalyticsManager::IMatchHighPingListener,
                               public Ruvo::Analytics::MatchPingAnalyticsManager::IMatchLowPingListener,
                               public Ruvo::Ads::IronSourceManager::IRewardedVideoOfferedListener,
                               public Ruvo::Ads::IronSourceManager::IStartedWatchingRewardedVideoListener,
                               public Ruvo::Ads::IronSourceManager::IRewardedVideoRewardClaimedListener,
                               public IRuvoLoginListener,
                               public IGeoBlockListener,
                               public IAccountNameChangeListener,
                               public Ruvo::OutOfMatch::Screens::Tournaments::ITournamentTicketPurchasedListener,
                               public Ruvo::OutOfMatch::Screens::Tournaments::ITournamentInfoScreenOpenedListener,
                               public Ruvo::Infrastructure::Utils::MatchingUtils::ITournamentCompletedListener,
                               public Ruvo::OutOfMatch::Screens::Mailbox::IMailboxMessageOpenedListener,
                               public Ruvo::Account::ClaimRewardUtils::ITournamentPrizeClaimedListener {
public:
    static constexpr const char* SessionNumberKey = "sessionNumber";

    // Makes the process's handler and registers it on the first call; later calls keep it.
    static ClientAnalyticsHandler* CreateOnce();
    static ClientAnalyticsHandler* Instance() { return _instance.get(); }

    // IRuvoLoginListener: after the start-up initialised the account from the login reply.
    void OnSuccessfulLogin(const RuvoLoginResponse& loginResponse) override;
    // The backend's account id and the character the start-up chose (empty: the current one).
    void OnSuccessfulLogin(const std::string& accountId, const std::string& startupRuvanId);
    // IGeoBlockListener
    void OnGeoBlock() override;
    void OnAccountNameChanged(const std::string& oldName, const std::string& newName) override;

    // ISceneChangedHandler
    void OnSceneChanged(const std::string& oldSceneName, const std::string& newSceneName) override;
    // IRuvoMatchActionListener
    void OnMatchStartApproved(const std::string& matchType, bool isLocalPlay, bool isTournament) override;
    void OnMatchEnded(const ClientMatchResultsResponse& results, bool isLocalPlay, bool isTournament) override;
    void OnEnteredMatch() override;
    // IRuvoAccountDataListener
    void AccountTransactionsCommitted() override;
    // IManageRuvanListener
    void OnRuvanUnlocked(const std::string& ruvanId, Ruvo::UI::ReceivedResourcesOrigin origin) override;
    void OnRuvanChanged(const std::string& previousRuvanId, const std::string& currentRuvanId) override;
    // IAppResetManagerListener
    void AppResumed(bool willRestart) override;
    void AppPaused() override;
    // IRuvoPingTrackerListener
    void OnDisconnectedFromMatch(int ping) override;
    // IQuindleLobbyAuthenticationHandler
    void OnQuindleLobbyAuthenticated(const Harlo::Quindle::Lobby::BaseQuindleLobbyResponse& response) override;
    void OnQuindleLobbyAuthenticationFailed(Harlo::Quindle::Lobby::QuindleResponseStatus) override {}
    void OnQuindleReloginRequested() override {}
    // Local play
    void OnTryRuvanStart(const std::string& ruvanId) override;
    void OnTryRuvanEnd(const std::string& ruvanId) override;
    void OnLocalPlayAllMatchesCompleted() override;
    // Ping analytics
    void OnMatchHighPing() override;
    void OnMatchLowPing() override;
    // Rewarded videos
    void OnRewardedVideoOffered(const std::string& type, int gems, int ruvoCoins) override;
    void OnStartedWatchingRewardedVideo(const std::string& type, int gems, int ruvoCoins) override;
    void OnRewardedVideoRewardClaimed(const std::string& type, int gems, int ruvoCoins) override;
    // Tournaments and the mailbox
    void OnTournamentTicketPurchased(const std::string& tournamentId, const std::string& name,
                                     int participationCost) override;
    void OnTournamentInfoScreenOpened(const std::string& tournamentId, const std::string& name, int participationCost,
                                      std::chrono::system_clock::time_point startTime, int playerRank,
                                      bool isFeatured) override;
    void OnTournamentCompleted(const std::string& tournamentId) override;
    void OnMailboxMessageOpened(const std::string& mailId, bool hasClaimablePackage) override;
    void OnTournamentPrizeClaimed(const std::string& tournamentId, const std::string& mailId,
                                  const std::string& prizeName) override;

    void SendSessionStartEvent();
    void SendSessionEndEvent();
    // Adds the session attributes, sends through the default manager and counts the event;
    // nothing (and no count) when the client properties block product analytics.
    void SubmitEvent(TolvaneAnalyticsEvent& evt);
    void UpdateTrackedAccountAttributes(const std::string& ruvanId);

    bool IsInSession() const { return _isInSession; }
    static int EventNumber() { return _eventNumber; }

    static void ResetForTesting();

private:
    void SubmitMatchReconnect();
    TolvaneAnalyticsEvent& TrackBoxesAndPools(TolvaneAnalyticsEvent& evt);

    static inline std::unique_ptr<ClientAnalyticsHandler> _instance;
    static inline int _eventNumber = 1;
    std::chrono::system_clock::time_point _sessionInitDateTime = Engine::Time::WallNow();
    bool _isInSession = false;
    // Real time since start-up when the current match was entered (or, in local play, when its
    // start was approved); MatchDuration counts from it.
    double _lastMatchStartTime = 0.0;
};

}  // namespace Ruvo::Infrastructure::Analytics
