#pragma once
// Settings of the dedicated server's start-up chain (content "Settings/StartupServer"; the
// values here are the defaults when the document or a key is missing).
#include <string>

struct StartupServerSettings {
    // The server link must have acknowledged "auth" within this many seconds of real time.
    float serverlinkAuthTimeoutSeconds = 10.0f;
    // The character and attack stores log a failed query and leave their load pending; the
    // chain gives each of those two loads this long before it fails.
    float storeLoadTimeoutSeconds = 30.0f;
    // Once the chain has failed: time for the failure's status line to leave before the
    // process exits.
    float exitDelaySeconds = 0.25f;
    // Exit status of a failed chain.
    int failureExitCode = 1;

    static StartupServerSettings LoadFromContent();
};
