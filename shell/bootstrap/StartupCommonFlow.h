#pragma once
// The base of both start-up chains: initialises the match service, then runs the chain.
#include <memory>

#include "contracts/match/MatchServiceHooks.h"
#include "engine/core/Promise.h"

class StartupCommonFlow {
public:
    explicit StartupCommonFlow(std::shared_ptr<const RuvoLayerMaskSettings> layerMaskSettings)
        : _layerMaskSettings(std::move(layerMaskSettings)) {}
    virtual ~StartupCommonFlow() = default;

    // MatchService.Initialize with the layer-mask settings, then InternalExecute; the promise of
    // InternalExecute's chain. A failed initialisation rejects it before the chain starts.
    Engine::Promise<void> Execute();

protected:
    virtual Engine::Promise<void> InternalExecute() = 0;
    std::shared_ptr<const RuvoLayerMaskSettings> _layerMaskSettings;

private:
    void CommonInitializeMatchManager();
};
