#pragma once
// The registry of named loggers. A logger asked for by a new name starts at DefaultLogLevel;
// the static Debug/Info/Warn/Error forms log through the logger named "Main".
#include <map>
#include <memory>
#include <string>

#include "foundation/korvel/logging/SubLogger.h"

namespace Korvel::Logging {

class Logger {
public:
    static LogLevel DefaultLogLevel;

    // The same logger for the same name (compared exactly); references stay valid.
    static SubLogger& GetLogger(const std::string& name);
    static void SetLogLevelForAllLoggers(LogLevel level);

    template <class... Values>
    static void Debug(std::string_view text, const Values&... values) {
        GetLogger("Main").Debug(text, values...);
    }
    template <class... Values>
    static void Info(std::string_view text, const Values&... values) {
        GetLogger("Main").Info(text, values...);
    }
    template <class... Values>
    static void Warn(std::string_view text, const Values&... values) {
        GetLogger("Main").Warn(text, values...);
    }
    template <class... Values>
    static void Error(std::string_view text, const Values&... values) {
        GetLogger("Main").Error(text, values...);
    }

private:
    static std::map<std::string, std::unique_ptr<SubLogger>>& _loggerIndex();
};

}  // namespace Korvel::Logging
