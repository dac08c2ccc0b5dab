#pragma once
// What the application reset needs of the match networking service. The service installs the
// real operations; until then they do nothing.
#include <functional>

class MatchNetworkServiceHooks {
public:
    // MatchNetworkService.CancelConnectTimeout() on the service's single instance.
    static inline std::function<void()> CancelConnectTimeout = [] {};
    // Shuts the match networking down at once and destroys every scene object that carries a
    // network entity or a network entity behaviour.
    static inline std::function<void()> ShutdownImmediateAndDestroyEntities = [] {};
};
