/*
 * Passes each message on unchanged to the engine log at the level its method is named for.
 */
#include "foundation/game/scene/LogBehaviour.h"

#include "engine/core/Log.h"

void LogBehaviour::Log(const std::string& message) { Engine::Log::Info(message); }
void LogBehaviour::LogWarning(const std::string& message) { Engine::Log::Warning(message); }
void LogBehaviour::LogError(const std::string& message) { Engine::Log::Error(message); }
