/*
 * Runs the shared match set-up ahead of the derived chain; as promise steps, a throw in the first
 * skips the second.
 */
#include "shell/bootstrap/StartupCommonFlow.h"

Engine::Promise<void> StartupCommonFlow::Execute() {
    return Engine::Promise<void>::Resolved()
        .Then([this] { CommonInitializeMatchManager(); })
        .Then([this] { return InternalExecute(); });
}

void StartupCommonFlow::CommonInitializeMatchManager() { MatchServiceHooks::Initialize(_layerMaskSettings); }
