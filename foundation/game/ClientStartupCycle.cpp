/*
 * Keeps one process-wide clock function and calls it anew for each query.
 */
#include "foundation/game/ClientStartupCycle.h"

#include <utility>

namespace Ruvo::Infrastructure {
namespace {
std::function<double()>& Source() {
    static std::function<double()> source;
    return source;
}
}  // namespace

double ClientStartupCycle::LastStartupTimeRealtimeSecondsSinceEngineStartup() {
    // Calling an empty std::function would throw, so an unset source is answered with 0.
    return Source() ? Source()() : 0.0;
}

void ClientStartupCycle::SetLastStartupTimeSource(std::function<double()> source) { Source() = std::move(source); }

}  // namespace Ruvo::Infrastructure
