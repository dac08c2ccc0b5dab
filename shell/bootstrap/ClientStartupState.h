#pragma once
// The client start-up chain's process-wide state that the parts below the chain read: its
// current promise, the client properties it fetched and its loading text. The chain
// (StartUpClientFlow) writes them; its statics of the same names are these.
#include <optional>
#include <string>

#include "engine/core/Promise.h"
#include "shell/bootstrap/ClientCDNProperties.h"

class ClientStartupState {
public:
    // The promise of the running chain, or of the last one that failed; none before the first
    // chain and after one that succeeded.
    static inline std::optional<Engine::Promise<void>> CurrentStartupPromise;
    // The client properties of the running client; none until the chain's first step.
    static inline std::optional<ClientCDNProperties> CdnProperties;
    static inline std::string CurrentLoadingText;

    // A chain's promise exists and is pending.
    static bool IsExecuting() { return CurrentStartupPromise && CurrentStartupPromise->IsPending(); }
    static void Reset() {
        CurrentStartupPromise.reset();
        CdnProperties.reset();
        CurrentLoadingText.clear();
    }
};
