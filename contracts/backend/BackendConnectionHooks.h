#pragma once
// Quindle.Disconnect() of the backend facade: closes the lobby connection and drops the HTTP
// session. The facade installs it; until then it does nothing.
#include <functional>

class BackendConnectionHooks {
public:
    static inline std::function<void()> Disconnect = [] {};
};
