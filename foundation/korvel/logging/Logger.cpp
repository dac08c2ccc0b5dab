/*
 * Keeps one SubLogger per name in a map built on first use; a new logger takes whatever default
 * level holds when its name is first requested.
 */
#include "foundation/korvel/logging/Logger.h"

namespace Korvel::Logging {

LogLevel Logger::DefaultLogLevel = LogLevel::Debug;

std::map<std::string, std::unique_ptr<SubLogger>>& Logger::_loggerIndex() {
    static std::map<std::string, std::unique_ptr<SubLogger>> index;
    return index;
}

SubLogger& Logger::GetLogger(const std::string& name) {
    auto& index = _loggerIndex();
    auto it = index.find(name);
    if (it == index.end()) it = index.emplace(name, std::make_unique<SubLogger>(name, DefaultLogLevel)).first;
    return *it->second;
}

void Logger::SetLogLevelForAllLoggers(LogLevel level) {
    DefaultLogLevel = level;
    // Existing loggers hold their own copy of the level, so changing the default alone would not
    // reach them.
    for (auto& [name, logger] : _loggerIndex()) logger->Level = level;
}

}  // namespace Korvel::Logging
