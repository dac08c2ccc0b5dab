#pragma once
// A time-ordered log of snapshots from which the value at any moment between the first and
// the last snapshot is interpolated from the two around it. A derived log supplies Lerp for
// its entry type. Lookups walk the log from its start.
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/korvel/NumberText.h"

namespace Pemrik::Networking::Client::Interpolation {

class ITimestamped {
public:
    virtual ~ITimestamped() = default;
    virtual float TimeStamp() const = 0;
};

template <class T>
class InterpolationLog {
    static_assert(std::is_base_of_v<ITimestamped, T> && std::is_copy_constructible_v<T>,
                  "log entries are copyable and time-stamped");

public:
    virtual ~InterpolationLog() = default;

    size_t Count() const { return _logEntries.size(); }
    float EarliestTimestamp() const {
        ValidateLogHasEntries();
        return _logEntries.front().TimeStamp();
    }
    float LatestTimestamp() const {
        ValidateLogHasEntries();
        return _logEntries.back().TimeStamp();
    }

    // Entries go in time order; an entry at the same time as the latest is accepted.
    void AppendEntry(const T& entry) {
        if (!_logEntries.empty() && entry.TimeStamp() < LatestTimestamp())
            throw std::invalid_argument("Cannot append to log an entry that has a timestamp prior to the oldest entry.");
        _logEntries.push_back(entry);
    }

    // The entry at `timestamp`: stored, interpolated, or the latest for a later time.
    T GetEntry(float timestamp) const {
        if (timestamp > LatestTimestamp()) return _logEntries.back();
        int index = -1;
        const T& source = GetExactOrPriorTo(timestamp, index);
        if (source.TimeStamp() == timestamp) return source;
        const T& target = GetPostTo(timestamp, index);
        const float progress = (timestamp - source.TimeStamp()) / (target.TimeStamp() - source.TimeStamp());
        return Lerp(source, target, progress);
    }

    const T& GetExactOrPriorTo(float timestamp, int& index) const {
        ValidateLogHasEntries();
        index = -1;
        if (timestamp < EarliestTimestamp())
            throw std::out_of_range("There are no log entries prior to or at timestamp " + Text(timestamp));
        for (size_t i = 0; i < _logEntries.size(); ++i) {
            const float at = _logEntries[i].TimeStamp();
            if (at == timestamp) {
                index = static_cast<int>(i);
                return _logEntries[i];
            }
            if (i > 0 && at > timestamp) {
                index = static_cast<int>(i) - 1;
                return _logEntries[i - 1];
            }
        }
        // Only a time after the latest entry gets here, which GetEntry never asks for.
        throw std::logic_error("");
    }

    const T& GetPostTo(float timestamp, int skipIndex) const {
        ValidateLogHasEntries();
        for (size_t i = skipIndex > 0 ? static_cast<size_t>(skipIndex) : 0; i < _logEntries.size(); ++i)
            if (_logEntries[i].TimeStamp() > timestamp) return _logEntries[i];
        throw std::out_of_range("There are no log entries after timestamp " + Text(timestamp));
    }

    void Clear() { _logEntries.clear(); }

    void ValidateLogHasEntries() const {
        if (_logEntries.empty()) throw std::out_of_range("Log is empty, cannot get entries");
    }

protected:
    // The entry between `source` and `target` at `progress` from 0 to 1.
    virtual T Lerp(const T& source, const T& target, float progress) const = 0;

private:
    static std::string Text(float timestamp) { return Korvel::FormatGeneral(static_cast<double>(timestamp), 7); }

    std::vector<T> _logEntries;
};

}  // namespace Pemrik::Networking::Client::Interpolation
