/*
 * Fills the hooks in PlatformServicesHooks and AnalyticsSources with lambdas, so callers of those
 * hooks reach the handler, the tournaments and the notifications without including them; nothing
 * is created or read until a hook is called.
 */
#include "services/analytics/AnalyticsInstall.h"

#include "contracts/services/AnalyticsSources.h"
#include "contracts/services/PlatformServicesHooks.h"
#include "match/core/data/GameData.h"
#include "meta/tournaments/TournamentsManager.h"
#include "meta/account/RuvanNotificationHelper.h"
#include "services/analytics/ClientAnalyticsHandler.h"

namespace Ruvo::Infrastructure::Analytics {

void InstallAnalytics() {
    PlatformServicesHooks::CreateAnalyticsHandler = [] { ClientAnalyticsHandler::CreateOnce(); };
    AnalyticsSources::LastSelectedTournamentId = [] {
        return Ruvo::OutOfMatch::Screens::Tournaments::TournamentsManager::LastSelectedTournamentId();
    };
    AnalyticsSources::RuvanNotificationCount = [](const std::string& ruvanId) {
        auto* data = Ruvo::Data::GameData::Instance();
        // Missing game data and an unknown id both end as a null ruvan, which counts as 0.
        auto ruvan = data ? data->GetRuvanById(ruvanId) : nullptr;
        return ruvan ? Ruvo::OutOfMatch::Utils::RuvanNotificationHelper::CalculateRuvanNotificationCount(*ruvan) : 0;
    };
}

}  // namespace Ruvo::Infrastructure::Analytics
