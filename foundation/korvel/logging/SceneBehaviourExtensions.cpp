/*
 * Picks a component's logger by its type name, so components of the same class share one SubLogger
 * and its level.
 */
#include "foundation/korvel/logging/SceneBehaviourExtensions.h"

#include "engine/core/Object.h"

namespace Korvel::Logging {

std::string SceneBehaviourExtensions::GetLoggerName(const ::Engine::Component& component) {
    return component.TypeName();
}

SubLogger& SceneBehaviourExtensions::GetLogger(const ::Engine::Component& component) {
    return Logger::GetLogger(GetLoggerName(component));
}

}  // namespace Korvel::Logging
