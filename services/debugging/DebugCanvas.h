#pragma once
// The debug tools' canvas: kept across scene loads on the client, removed on the dedicated
// server ("Destroying DebugCanvas").
#include "engine/core/Object.h"

namespace Ruvo::UI::DebugPanel {

class DebugCanvas : public Engine::Component {
public:
    void Start() override;
};

}  // namespace Ruvo::UI::DebugPanel
