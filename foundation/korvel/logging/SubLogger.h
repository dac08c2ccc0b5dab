#pragma once
// A named logger with a level filter. Each line goes to the engine log as
// "<Name>: <Level>: <text>", on the error channel for Error, the warning channel for Warn and
// the plain channel for Info and Debug; lines above the logger's Level are dropped.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/korvel/logging/IndexedFormat.h"
#include "foundation/korvel/logging/LogLevel.h"

namespace Korvel::Logging {

class SubLogger {
public:
    SubLogger(std::string name, LogLevel level) : Name(std::move(name)), Level(level) {}

    std::string Name;
    LogLevel Level;

    void Log(LogLevel level, std::string_view text, const std::vector<std::string>& values = {}) const;

    template <class... Values>
    void Debug(std::string_view text, const Values&... values) const {
        Log(LogLevel::Debug, text, {Korvel::TextForm(values)...});
    }
    template <class... Values>
    void Info(std::string_view text, const Values&... values) const {
        Log(LogLevel::Info, text, {Korvel::TextForm(values)...});
    }
    template <class... Values>
    void Warn(std::string_view text, const Values&... values) const {
        Log(LogLevel::Warn, text, {Korvel::TextForm(values)...});
    }
    template <class... Values>
    void Error(std::string_view text, const Values&... values) const {
        Log(LogLevel::Error, text, {Korvel::TextForm(values)...});
    }
};

}  // namespace Korvel::Logging
