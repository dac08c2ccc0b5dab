#pragma once
// Writes messages of scene events to the engine log.
#include <string>

#include "engine/core/Object.h"

class LogBehaviour : public Engine::Component {
public:
    void Log(const std::string& message);
    void LogWarning(const std::string& message);
    void LogError(const std::string& message);
};
