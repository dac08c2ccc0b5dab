#pragma once
// What the content loader asks of the match: whether a local match is starting or running
// (content templates are never instantiated then). Match core installs it on the client; until
// then no local match is ever starting.
#include <functional>

class ContentLoaderHooks {
public:
    static inline std::function<bool()> IsLocalMatchStartingOrActive = [] { return false; };
};
