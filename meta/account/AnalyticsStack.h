#pragma once
// The client's one analytics manager stack: the debug log's manager and the product-analytics
// manager in a strict group, flushed every 10 seconds, made the default manager of every event.
// The product-analytics records go in JSON batches to the release's address, or, when the
// release names none, to the backend's own receiver ("<backend>/analytics/batch").
#include <memory>
#include <string>

#include "foundation/harlo/analytics/IAnalyticsManager.h"

struct ClientCDNProperties;

namespace Ruvo::Account {

class AnalyticsStack {
public:
    static constexpr float FLUSH_PERIOD_SECONDS = 10.0f;

    // Builds the stack once per process (later calls keep it: its flush runner and the records
    // queued in it live for the whole run) and returns it.
    static std::shared_ptr<Harlo::Analytics::IAnalyticsManager> Compose();
    static const std::shared_ptr<Harlo::Analytics::IAnalyticsManager>& Manager();
    // Where the product-analytics batches go for a release's address and backend.
    static std::string ProductAnalyticsEndpoint(const std::string& releaseAddress, const std::string& backendUrl);

    // Tests: `manager` as the stack and the default manager of every event.
    static void UseForTesting(std::shared_ptr<Harlo::Analytics::IAnalyticsManager> manager);
    static void ResetForTesting();
};

}  // namespace Ruvo::Account
