#include "startup/ClientStartupInstall.h"

#include "contracts/shell/ClientStartupHooks.h"
#include "shell/bootstrap/ClientLoader.h"
#include "startup/StartUpClientFlow.h"

namespace Ruvo::Startup {

void InstallClientStartup() {
    ClientLoader::SetFlowFactory([](const ClientLoader& loader) -> std::shared_ptr<StartupCommonFlow> {
        return std::make_shared<StartUpClientFlow>(loader._bootstrapSettings, loader._enterNamePanel,
                                                   loader._layerMaskSettings);
    });
    ClientStartupHooks::IsConnectingToMatchAllowedPromise = [] {
        return StartUpClientFlow::IsConnectingToMatchAllowedPromise();
    };
}

}  // namespace Ruvo::Startup
