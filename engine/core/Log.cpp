/*
 * Filters log lines by level, redacts them and hands them to the registered sinks. One
 * process-wide state holds the sink list and the minimum level, and one mutex guards both. A line
 * passes the level check first, then redaction, then each sink in the order the sinks were added.
 * The capture sink has its own mutex, and the scoped capture swaps it into the shared state and
 * puts the default set-up back at the end.
 */
#include "engine/core/Log.h"

#include "engine/core/Secrets.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::shared_ptr<ILogSink>> sinks;
    LogLevel minLevel = LogLevel::Info;
    // Fills the list directly, because Log::AddSink would call State() again while its static is
    // still being built. The environment is read once, on first use, and only the exact text
    // "debug" lowers the level.
    LogState() {
        sinks.push_back(std::make_shared<StderrLogSink>());
        if (const char* env = std::getenv("RUVO_LOG_LEVEL"); env && std::strcmp(env, "debug") == 0)
            minLevel = LogLevel::Debug;
    }
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void StderrLogSink::Write(LogLevel level, std::string_view message) {
    // A string_view need not end in a zero byte, so the length is passed as the precision.
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(message.size()), message.data());
}

void CaptureLogSink::Write(LogLevel level, std::string_view message) {
    std::lock_guard lock(_mutex);
    _lines.push_back({level, std::string(message)});
}

std::vector<CaptureLogSink::Line> CaptureLogSink::Lines() const {
    std::lock_guard lock(_mutex);
    return _lines;
}

bool CaptureLogSink::Contains(std::string_view needle) const {
    std::lock_guard lock(_mutex);
    // Case-sensitive substring search; an empty needle matches any captured line, but still gives
    // false when nothing was captured.
    return std::any_of(_lines.begin(), _lines.end(),
                       [&](const Line& l) { return l.text.find(needle) != std::string::npos; });
}

bool CaptureLogSink::Contains(LogLevel level, std::string_view needle) const {
    std::lock_guard lock(_mutex);
    return std::any_of(_lines.begin(), _lines.end(), [&](const Line& l) {
        return l.level == level && l.text.find(needle) != std::string::npos;
    });
}

size_t CaptureLogSink::Count(LogLevel level) const {
    std::lock_guard lock(_mutex);
    return static_cast<size_t>(
        std::count_if(_lines.begin(), _lines.end(), [&](const Line& l) { return l.level == level; }));
}

size_t CaptureLogSink::CountContaining(std::string_view needle) const {
    std::lock_guard lock(_mutex);
    return static_cast<size_t>(std::count_if(_lines.begin(), _lines.end(), [&](const Line& l) {
        return l.text.find(needle) != std::string::npos;
    }));
}

void CaptureLogSink::Clear() {
    std::lock_guard lock(_mutex);
    _lines.clear();
}

void Log::Write(LogLevel level, std::string_view message) {
    auto& s = State();
    std::vector<std::shared_ptr<ILogSink>> sinks;
    {
        std::lock_guard lock(s.mutex);
        if (level < s.minLevel) return;
        // The list is copied so that sinks run without the lock: a sink may itself log or change
        // the sinks without deadlock, and the shared pointers keep one alive that is removed
        // meanwhile.
        sinks = s.sinks;
    }
    // Secrets never reach a sink.
    const std::string safe = Secrets::Redact(message);
    for (auto& sink : sinks) sink->Write(level, safe);
}

void Log::AddSink(std::shared_ptr<ILogSink> sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<ILogSink>& sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Matches by pointer and removes every entry of that sink, so one added twice is gone after a
    // single call.
    s.sinks.erase(std::remove(s.sinks.begin(), s.sinks.end(), sink), s.sinks.end());
}

void Log::SetMinLevel(LogLevel level) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.minLevel = level;
}

LogLevel Log::MinLevel() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.minLevel;
}

void Log::ClearSinks() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.clear();
}

void Log::ResetToDefault() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.clear();
    s.sinks.push_back(std::make_shared<StderrLogSink>());
}

ScopedLogCapture::ScopedLogCapture(bool alsoToStderr)
    : _sink(std::make_shared<CaptureLogSink>()), _previousLevel(Log::MinLevel()) {
    if (!alsoToStderr) Log::ClearSinks();
    Log::AddSink(_sink);
    Log::SetMinLevel(LogLevel::Debug);
}

ScopedLogCapture::~ScopedLogCapture() {
    Log::RemoveSink(_sink);
    Log::ResetToDefault();
    // ResetToDefault leaves the level alone, so the level saved at construction is restored
    // separately.
    Log::SetMinLevel(_previousLevel);
}

}  // namespace Engine
