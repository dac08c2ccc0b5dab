#pragma once
// The screen hooks the sample lobby console needs, until the shell's screen base (which the
// backend client may not include) takes them over: the scene's name, activation, the first
// activation since its bundle loaded, and deactivation or unloading. The scenes manager calls
// them; tests call them directly.
#include <string>

#include "engine/core/Object.h"

namespace Harlo::Quindle::Simple {

class QuindleConsoleScreen : public Engine::Component {
public:
    virtual std::string SceneName() const = 0;
    virtual void OnSceneActivated() = 0;
    virtual void OnSceneFirstActivateSinceBundleLoad() {}
    virtual void OnSceneDeactivatedOrUnloaded() = 0;
};

}  // namespace Harlo::Quindle::Simple
