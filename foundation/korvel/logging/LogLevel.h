#pragma once
namespace Korvel::Logging {

// A higher value lets more through.
enum class LogLevel { Error = 0, Warn = 1, Info = 2, Debug = 3 };

// "Error", "Warn", "Info", "Debug"; throws std::invalid_argument("Invalid logging level")
// for any other value.
const char* LogLevelName(LogLevel level);

}  // namespace Korvel::Logging
