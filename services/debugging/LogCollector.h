#pragma once
// Keeps the last log messages of the run (at most 200, oldest dropped first) from the engine's
// log, already masked of secrets as every log line is, and can hand them to the mail
// application as one Base64 text. One collector lives for the run; a later copy destroys its own
// object. Its own "Would send log data: " line is never collected (each mail would otherwise
// carry every earlier one inside it).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace Ruvo::Debugging {

// The log's kinds as the viewer and the mail name them.
enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };
const char* LogTypeName(LogType type);

struct LogDataEntry {
    std::string message;
    std::string stacktrace;
    LogType type = LogType::Log;
};

class LogCollector : public Engine::Component {
public:
    static constexpr size_t _maxKeepEntries = 200;
    static constexpr const char* SendLinePrefix = "Would send log data: ";

    void Awake() override;
    void OnDestroy() override;

    static size_t EntryCount();
    static std::vector<LogDataEntry> GetLogEntries();
    // Entries from `start` up to, not including, `end` (clamped to the list).
    static std::vector<LogDataEntry> GetLogEntries(size_t start, size_t end);
    // Mails every entry, oldest first, as "type|message|stacktrace\r\n" lines in Base64 to the
    // support address; false when no mail handler took the link.
    static bool EmailLog(const std::string& supportAddress);
    // The text EmailLog encodes.
    static std::string LogText();

    static void Append(const LogDataEntry& entry);
    static void ResetForNewRuntime();

private:
    class Sink;
    static inline LogCollector* _instance = nullptr;
    std::shared_ptr<Engine::ILogSink> _sink;
};

}  // namespace Ruvo::Debugging
