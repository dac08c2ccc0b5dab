#pragma once
// The shell's own scenes: the start scene "Startup" (the bootstrap, the scenes manager and the
// application reset) and the two loader scenes.
#include <memory>

#include "shell/bootstrap/BootstrapSettings.h"

namespace Ruvo::Shell {

class ShellScenes {
public:
    // Registers "Startup", "ClientLoader" and "AuthorityLoader" with `settings` as the start
    // scene's bootstrap settings.
    static void Register(std::shared_ptr<BootstrapSettings> settings);
    // Reads the settings from the built-in resources, registers the scenes and loads
    // "Startup". False (with the reason logged) when the settings cannot be read.
    static bool StartApplication();
};

}  // namespace Ruvo::Shell
