/*
 * Fills the hook objects through which the match, the start-up and other screens reach the
 * tournament code, so those callers need not include it. Most hooks forward to a manager or to
 * TournamentDataUtils, and several catch exceptions and log them so that a failure does not reach
 * the caller. The function also registers templates, scenes and the lobby message. Assigning a
 * hook twice is harmless, while the message registration is guarded by a flag.
 */
#include "meta/tournaments/TournamentsInstall.h"

#include "backend/lobby/QuindleLobbyClient.h"
#include "contracts/tournaments/TournamentMatchHooks.h"
#include "contracts/tournaments/TournamentEnrolmentHooks.h"
#include "contracts/tournaments/TournamentStartupHooks.h"
#include "contracts/tournaments/TournamentsScreenHooks.h"
#include "engine/core/Log.h"
#include "meta/tournaments/LocalTournamentsManager.h"
#include "meta/tournaments/TournamentBannersInstall.h"
#include "meta/tournaments/TournamentDataUtils.h"
#include "meta/tournaments/TournamentEnrollPopup.h"
#include "meta/tournaments/TournamentEnrolment.h"
#include "meta/tournaments/TournamentMatchTypeInfoItem.h"
#include "meta/tournaments/TournamentsScreenManager.h"
#include "meta/tournaments/TournamentScreensInstall.h"
#include "meta/tournaments/TournamentsManager.h"
#include "meta/mailbox/MailboxManager.h"
#include "meta/prizes/RealPrizeUtils.h"
#include "meta/account/MatchSelectionUtils.h"
#include "shell/scenes/RuvoScenesManager.h"

namespace Ruvo::OutOfMatch::Screens::Tournaments {

void InstallTournaments() {
    TournamentMatchHooks::IncrementPlayedMatchType = [](const TournamentMatchData& data, const std::string& matchTypeId) {
        try {
            const TournamentDataClone after = TournamentDataUtils::IncrementPlayedMatchType(data.Id, matchTypeId);
            return TournamentMatchData{after.Id, after.IsLocal, after.GetAllMatchesCount(),
                                       after.GetAllCompleteMatchesCount()};
        } catch (const std::exception& e) {
            Engine::Log::Error("TournamentDataUtils: the played match of " + data.Id + " not counted: " + e.what());
            // On failure the caller gets its own data back, so its match counts stay as they were
            // before the call.
            return data;
        }
    };
    TournamentMatchHooks::UpdateLocalTournamentData = [](const std::string& tournamentId, const std::string& membersJson) {
        try {
            // Parsing is inside the try as well, because nlohmann::json::parse throws on malformed
            // text.
            Ruvo::Tournaments::LocalTournamentsManager::UpdateTournamentData(tournamentId,
                                                                             nlohmann::json::parse(membersJson));
        } catch (const std::exception& e) {
            Engine::Log::Error("LocalTournamentsManager: members data of " + tournamentId + " not taken: " + e.what());
        }
    };
    // The client start-up's loads of tournaments, the mailbox and the prizes.
    using Mailbox = Ruvo::OutOfMatch::Screens::Mailbox::MailboxManager;
    using Prizes = Ruvo::OutOfMatch::RealPrizes::RealPrizeUtils;
    TournamentStartupHooks::ClearMailboxCache = [] { Mailbox::ClearCache(); };
    TournamentStartupHooks::InitializeMailboxStatus = [] { return Mailbox::LoadUnreadCount(); };
    TournamentStartupHooks::CachePrizeInformation = [] { return Prizes::CachePrizeInformation(); };
    TournamentStartupHooks::CacheGlobalFreeMatchTypes = [] {
        return Ruvo::OutOfMatch::Utils::MatchSelectionUtils::GlobalFreeMatchTypeCache().CacheIfNeeded();
    };
    TournamentStartupHooks::GetOrCachePrizeDatas = [] {
        // The empty continuation drops the loaded value, leaving a promise that only tells when
        // the load is done. LoadTournamentsData below does the same with its bool.
        return Prizes::GetOrCachePrizeDatas().Then([](const auto&) {});
    };
    TournamentStartupHooks::LoadTournamentsData = [] {
        return TournamentDataUtils::LoadTournamentsData().Then([](bool) {});
    };
    TournamentStartupHooks::LoadLocalTournaments = [] { return Ruvo::Tournaments::LocalTournamentsManager::LoadData(); };
    TournamentStartupHooks::RegisterLobbyMessages = [] {};  // registered once below, with the install
    // The enrolment pop-up and the mission items, and where an enrolment goes on.
    RegisterTournamentEnrollPopupTemplates();
    RegisterTournamentMatchTypeInfoItemTemplate();
    TournamentsScreenHooks::OpenEnrolmentPopup = [](const std::string& tournamentId) {
        auto* popup = TournamentEnrollPopup::Live();
        if (!popup) {
            Engine::Log::Error("No tournament enrolment pop-up to show " + tournamentId);
            return;
        }
        // Checked before the lookup, since this hook has no try block and GetDataByTournamentId is
        // reached only for an id that is known.
        if (!TournamentDataUtils::GetIsTournamentDataExists(tournamentId)) {
            Engine::Log::Error("Tournament " + tournamentId + " not found");
            return;
        }
        popup->Show(TournamentDataUtils::GetDataByTournamentId(tournamentId));
    };
    // Takes the other way with an unknown id: the lookup is attempted directly and an exception
    // from it or from the scene change is logged, leaving the player on the current screen.
    TournamentEnrolmentHooks::GoToTournamentInfoScreen = [](const std::string& tournamentId) {
        try {
            TournamentsScreenManager::GoToTournamentInfoScreen(TournamentDataUtils::GetDataByTournamentId(tournamentId));
        } catch (const std::exception& e) {
            Engine::Log::Error("Tournament " + tournamentId + " not opened: " + e.what());
        }
    };
    RegisterTournamentBannerTemplates();  // the banner carousel and the prize panel
    // The scene builders look for the pop-up, carousel and prize panel templates when a scene is
    // built, so those templates must be registered before the first tournament scene loads.
    InstallTournamentScreens();  // the tournaments and tournament info scenes
    InstallTournamentScreenParts();
    // Lives as long as the process, so calling the install again refreshes the hooks but does not
    // register the message a second time.
    static bool registered = false;
    if (!registered) {
        TournamentsManager::RegisterMessages();
        registered = true;
    }
}

}  // namespace Ruvo::OutOfMatch::Screens::Tournaments
