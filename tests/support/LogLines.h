#pragma once
// Whole log lines, for tests that pin a text exactly: a line that carries the text behind a
// prefix, or with more after it, does not count.
#include <algorithm>
#include <string_view>

#include "engine/core/Log.h"

namespace Engine::Testing {

inline bool HasLine(const CaptureLogSink& sink, LogLevel level, std::string_view text) {
    const auto lines = sink.Lines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const CaptureLogSink::Line& l) { return l.level == level && l.text == text; });
}

}  // namespace Engine::Testing
