/*
 * Gathers engine log lines into one static list through a sink that the live component registers
 * in Awake and removes in OnDestroy. The readers and the mail export are static and work on that
 * list, so entries stay available after the component is gone. They are cleared by the runtime
 * reset or pushed out by newer ones.
 */
#include "services/debugging/LogCollector.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Application.h"
#include "engine/core/Base64.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace Ruvo::Debugging {
namespace {

// A function-local static is built on first use, so it does not depend on the order in which other
// globals are initialised.
std::vector<LogDataEntry>& Entries() {
    static std::vector<LogDataEntry> entries;
    return entries;
}

[[maybe_unused]] const bool g_resetRegisteredLogCollector = [] {
    Engine::Runtime::AddResetHandler("Log collector", [] { LogCollector::ResetForNewRuntime(); });
    return true;
}();

LogType TypeOf(Engine::LogLevel level) {
    switch (level) {
        case Engine::LogLevel::Error: return LogType::Error;
        case Engine::LogLevel::Warning: return LogType::Warning;
        default: return LogType::Log;
    }
}

}  // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error: return "Error";
        case LogType::Assert: return "Assert";
        case LogType::Warning: return "Warning";
        case LogType::Log: return "Log";
        case LogType::Exception: return "Exception";
    }
    return "Log";
}

class LogCollector::Sink final : public Engine::ILogSink {
public:
    void Write(Engine::LogLevel level, std::string_view message) override {
        // A match at position 0 is a starts-with test; a line that merely contains the prefix
        // further on is still kept.
        if (message.rfind(SendLinePrefix, 0) == 0) return;
        try {
            Append({std::string(message), std::string(), TypeOf(level)});
        } catch (const std::exception& e) {
            // Goes to stderr because another log line would come back into this sink.
            std::fprintf(stderr, "LogCollector: could not keep a log line: %s\n", e.what());
        }
    }
};

void LogCollector::Append(const LogDataEntry& entry) {
    auto& entries = Entries();
    // Room is made before adding, so the list never exceeds the limit: with 200 entries held, 200
    // - 200 + 1 = 1 is erased and the new one makes 200 again.
    if (entries.size() >= _maxKeepEntries)
        entries.erase(entries.begin(), entries.begin() + std::ptrdiff_t(entries.size() - _maxKeepEntries + 1));
    entries.push_back(entry);
}

void LogCollector::Awake() {
    // A second copy leaves before it creates a sink; otherwise each message would be stored twice.
    if (_instance && _instance != this) {
        Engine::Destroy(&GetGameObject());
        return;
    }
    _instance = this;
    Engine::SceneManager::DontDestroyOnLoad(&GetGameObject());
    _sink = std::make_shared<Sink>();
    Engine::Log::AddSink(_sink);
}

void LogCollector::OnDestroy() {
    // A copy rejected in Awake has no sink, and its destruction must not clear the live
    // collector's _instance.
    if (_sink) Engine::Log::RemoveSink(_sink);
    _sink.reset();
    if (_instance == this) _instance = nullptr;
}

size_t LogCollector::EntryCount() { return Entries().size(); }

std::vector<LogDataEntry> LogCollector::GetLogEntries() { return Entries(); }

std::vector<LogDataEntry> LogCollector::GetLogEntries(size_t start, size_t end) {
    const auto& entries = Entries();
    // The end is clamped before the comparison, so with 5 entries (3, 10) returns entries 3 and 4,
    // while (7, 10) returns none.
    end = std::min(end, entries.size());
    if (start >= end) return {};
    return {entries.begin() + std::ptrdiff_t(start), entries.begin() + std::ptrdiff_t(end)};
}

std::string LogCollector::LogText() {
    std::string text;
    for (const auto& e : Entries()) text += std::string(LogTypeName(e.type)) + "|" + e.message + "|" + e.stacktrace + "\r\n";
    return text;
}

// The text is encoded before the send line is logged, and that line is written whether or not the
// mail link opens.
bool LogCollector::EmailLog(const std::string& supportAddress) {
    const std::string encoded = Engine::Base64::Encode(LogText());
    Engine::Log::Info(std::string(SendLinePrefix) + encoded);
    // Base64 may hold '+', '/' and '=', which a mail link's query reads as other things.
    std::string body;
    for (char c : encoded) {
        if (c == '+') body += "%2B";
        else if (c == '/') body += "%2F";
        else if (c == '=') body += "%3D";
        else body += c;
    }
    return Engine::Application::OpenURL("mailto:" + supportAddress + "?subject=Debug%20Data&body=" + body);
}

void LogCollector::ResetForNewRuntime() {
    Entries().clear();
    _instance = nullptr;
}

}  // namespace Ruvo::Debugging
