#pragma once
// Loggers named after a scene component's class.
#include <string>

#include "foundation/korvel/logging/Logger.h"

namespace Engine {
class Component;
}

namespace Korvel::Logging {

class SceneBehaviourExtensions {
public:
    // The component's full class name, namespaces included ("Game::Ui::Popup").
    static std::string GetLoggerName(const ::Engine::Component& component);
    static SubLogger& GetLogger(const ::Engine::Component& component);
};

}  // namespace Korvel::Logging
