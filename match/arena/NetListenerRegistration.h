#pragma once
// Keeps a listener registered with the match's network layer for as long as the object it sits
// on lives, and takes it off (while that layer is still the match's) when the object goes.
#include "engine/core/Object.h"
#include "engine/netcode/NetworkLayer.h"
#include "match/arena/ArenaHosts.h"

namespace Ruvo::Match {

class NetListenerRegistration : public Engine::Component {
public:
    void Register(Engine::Net::NetworkLayer& layer, Engine::Net::INetListener& listener) {
        _layer = &layer;
        _listener = &listener;
        layer.AddListener(&listener);
    }
    void OnDestroy() override {
        if (_listener && ArenaHosts::IsCurrentLayer(_layer)) _layer->RemoveListener(_listener);
        _layer = nullptr;
        _listener = nullptr;
    }

private:
    Engine::Net::NetworkLayer* _layer = nullptr;
    Engine::Net::INetListener* _listener = nullptr;
};

}  // namespace Ruvo::Match
