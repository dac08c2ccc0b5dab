/*
 * Fills the query slots of MatchNetworkQueries with lambdas that capture nothing. Each answer is
 * worked out when a query is called, not when it is installed, so installing needs neither a
 * running manager nor cached settings.
 */
#include "match/core/NetworkQueries.h"

#include <exception>
#include <optional>

#include "contracts/match/MatchNetworkQueries.h"
#include "engine/core/Object.h"
#include "match/core/ClientSettingsManager.h"
#include "match/core/MatchService.h"

namespace Ruvo::Match {

void InstallNetworkQueries() {
    MatchNetworkQueries::Environment = [] { return MatchService::Environment(); };
    MatchNetworkQueries::HasManager = [] { return MatchService::HasManager(); };
    MatchNetworkQueries::IsInMatch = [] { return MatchService::IsInMatch(); };
    // The pointer is tested first, so a process without a manager answers false instead of
    // dereferencing null.
    MatchNetworkQueries::ManagerActive = [] {
        auto* manager = MatchService::Manager();
        return manager && manager->ManagerComponent().IsActiveAndEnabled();
    };
    MatchNetworkQueries::HasMatchConfiguration = [] { return MatchService::HasMatchConfigurationString(); };
    MatchNetworkQueries::ConnectTimeout = []() -> std::optional<float> {
        // Before the client settings are cached (a connect can come first) there is none.
        try {
            // A throw here becomes an empty optional, which lets the caller tell an unknown
            // timeout from a number.
            return ClientSettingsManager::GetCachedClientSettings().MatchConnectTimeoutOrDefault();
        } catch (const std::exception&) {
            return std::nullopt;
        }
    };
}

}  // namespace Ruvo::Match
