/*
 * Turns a levelled message into one engine log line. The level picks the channel and is then
 * compared with the logger's own Level; placeholders are filled only for messages that pass.
 */
#include "foundation/korvel/logging/SubLogger.h"

#include <stdexcept>

#include "engine/core/Log.h"

namespace Korvel::Logging {

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Error: return "Error";
        case LogLevel::Warn: return "Warn";
        case LogLevel::Info: return "Info";
        case LogLevel::Debug: return "Debug";
    }
    // Reached only by a value outside the enumerators, since every case above returns.
    throw std::invalid_argument("Invalid logging level");
}

void SubLogger::Log(LogLevel level, std::string_view text, const std::vector<std::string>& values) const {
    // The channel is chosen first, so an invalid level fails even when it would be filtered.
    ::Engine::LogLevel channel;
    switch (level) {
        case LogLevel::Error: channel = ::Engine::LogLevel::Error; break;
        case LogLevel::Warn: channel = ::Engine::LogLevel::Warning; break;
        case LogLevel::Info:
        case LogLevel::Debug: channel = ::Engine::LogLevel::Info; break;
        default: throw std::invalid_argument("Invalid logging level");
    }
    // Lower numbers are more severe: with Level at Warn (1), Error (0) passes, while Info (2)
    // returns here.
    if (static_cast<int>(level) > static_cast<int>(Level)) return;
    ::Engine::Log::Write(channel, Name + ": " + LogLevelName(level) + ": " + FormatIndexed(text, values));
}

}  // namespace Korvel::Logging
