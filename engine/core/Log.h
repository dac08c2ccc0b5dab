#pragma once
// The engine log: levels, pluggable sinks and a capture sink for tests.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

const char* LogLevelName(LogLevel level);

class ILogSink {
public:
    virtual ~ILogSink() = default;
    virtual void Write(LogLevel level, std::string_view message) = 0;
};

// Writes "[level] message" lines to stderr.
class StderrLogSink final : public ILogSink {
public:
    void Write(LogLevel level, std::string_view message) override;
};

// Keeps every line in memory; tests read it.
class CaptureLogSink final : public ILogSink {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    void Write(LogLevel level, std::string_view message) override;
    std::vector<Line> Lines() const;
    // True when some line at `level` (or any level when omitted) contains `needle`.
    bool Contains(std::string_view needle) const;
    bool Contains(LogLevel level, std::string_view needle) const;
    size_t Count(LogLevel level) const;
    size_t CountContaining(std::string_view needle) const;
    void Clear();

private:
    mutable std::mutex _mutex;
    std::vector<Line> _lines;
};

class Log {
public:
    static void Debug(std::string_view message) { Write(LogLevel::Debug, message); }
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Write(LogLevel level, std::string_view message);

    static void AddSink(std::shared_ptr<ILogSink> sink);
    static void RemoveSink(const std::shared_ptr<ILogSink>& sink);
    // Lines below this level go nowhere (default: Info; RUVO_LOG_LEVEL=debug lowers it).
    static void SetMinLevel(LogLevel level);
    static LogLevel MinLevel();
    // Drops every sink, including the default stderr sink.
    static void ClearSinks();
    // Restores the default set-up: one stderr sink.
    static void ResetToDefault();
};

// Captures log lines for the lifetime of the object (tests). Optionally silences the
// default stderr sink meanwhile.
class ScopedLogCapture {
public:
    explicit ScopedLogCapture(bool alsoToStderr = false);
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
    CaptureLogSink& Sink() { return *_sink; }
    bool Contains(std::string_view needle) const { return _sink->Contains(needle); }
    bool Contains(LogLevel level, std::string_view needle) const { return _sink->Contains(level, needle); }

private:
    std::shared_ptr<CaptureLogSink> _sink;
    LogLevel _previousLevel;
};

}  // namespace Engine
