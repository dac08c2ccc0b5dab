#pragma once
// The component of the scene "AuthorityLoader": sets the authority-only match environment and
// runs the server start-up chain (StartupServerFlow, plugged in through SetFlowFactory).
#include <functional>
#include <memory>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "shell/bootstrap/CommandLineArguments.h"
#include "shell/bootstrap/StartupCommonFlow.h"

class AuthorityLoader : public Engine::Component {
public:
    std::shared_ptr<const RuvoLayerMaskSettings> _layerMaskSettings;

    static AuthorityLoader* Instance() { return _instance.Get(); }
    static inline bool StartupFlowComplete = false;

    // Builds the server chain from a copy of the command line and the layer masks.
    using FlowFactory = std::function<std::shared_ptr<StartupCommonFlow>(
        const CommandLineArguments& args, std::shared_ptr<const RuvoLayerMaskSettings> layerMaskSettings)>;
    static void SetFlowFactory(FlowFactory factory) { Factory() = std::move(factory); }
    static bool HasFlowFactory() { return static_cast<bool>(Factory()); }

    void Start() override;
    void ExecuteStartupFlow();

private:
    static FlowFactory& Factory();
    static inline Engine::Handle<AuthorityLoader> _instance;
    std::shared_ptr<StartupCommonFlow> _flow;
};
