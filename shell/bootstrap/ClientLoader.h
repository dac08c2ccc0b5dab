#pragma once
// The component of the scene "ClientLoader": runs the client start-up chain, then goes away.
// The chain itself (StartUpClientFlow) lives above this layer and plugs in through
// SetFlowFactory when the program starts.
#include <functional>
#include <memory>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "shell/bootstrap/BootstrapSettings.h"
#include "shell/bootstrap/StartupCommonFlow.h"

class ClientLoader : public Engine::Component {
public:
    std::shared_ptr<BootstrapSettings> _bootstrapSettings;
    // The name prompt handed to the chain.
    Engine::Handle<Engine::Component> _enterNamePanel;
    std::shared_ptr<const RuvoLayerMaskSettings> _layerMaskSettings;

    static ClientLoader* Instance() { return _instance.Get(); }
    static inline bool StartupFlowComplete = false;

    // Builds the client chain for this loader (its settings, name prompt and layer masks).
    using FlowFactory = std::function<std::shared_ptr<StartupCommonFlow>(const ClientLoader&)>;
    static void SetFlowFactory(FlowFactory factory) { Factory() = std::move(factory); }
    static bool HasFlowFactory() { return static_cast<bool>(Factory()); }

    void Start() override;
    // Runs the chain once more.
    void ExecuteStartupFlow();

private:
    static FlowFactory& Factory();
    static inline Engine::Handle<ClientLoader> _instance;
    std::shared_ptr<StartupCommonFlow> _flow;
};
