#pragma once
// A rewind-and-replay log for an entity that can report and apply its state and
// apply an input over a time step. The player movement does not use it: its
// prediction and reconciliation are the network layer's commands.
//
// TargetT needs: StateT GetState(); void ApplyState(const StateT&);
// void ApplyInput(const InputT&, float deltaTime). StateT needs operator==.
#include <cstdint>
#include <deque>
#include <string>

#include "engine/core/Log.h"

namespace Ruvo::Match::Net {

template <class InputT, class StateT>
class RewindReplayLog {
public:
    struct Entry {
        uint32_t clientFrame = 0;
        InputT input{};
        StateT state{};
        float deltaTime = 0.0f;
    };

    void LogEntry(uint32_t clientFrame, const StateT& state, const InputT& input, float deltaTime) {
        _entries.push_back(Entry{clientFrame, input, state, deltaTime});
    }
    void Clear() { _entries.clear(); }
    size_t LogSize() const { return _entries.size(); }
    const std::deque<Entry>& Entries() const { return _entries; }

    // Drops entries from the front while the first one's frame is below originFrame.
    void CleanUpLog(uint32_t originFrame) {
        while (!_entries.empty() && _entries.front().clientFrame < originFrame) _entries.pop_front();
    }

    template <class TargetT>
    StateT Replay(TargetT& target, uint32_t serverFrame, const StateT& baseServerState) {
        CleanUpLog(serverFrame);
        if (_entries.empty()) return target.GetState();
        if (_entries.front().clientFrame != serverFrame) {
            Engine::Log::Error("Replay rewind queue logical error! Client Frame: " +
                               std::to_string(_entries.front().clientFrame) +
                               " Server Frame: " + std::to_string(serverFrame));
            return target.GetState();
        }
        if (!(_entries.front().state == baseServerState)) {
            target.ApplyState(baseServerState);
            _entries.front().state = baseServerState;
            for (Entry& entry : _entries) {
                target.ApplyInput(entry.input, entry.deltaTime);
                entry.state = target.GetState();
            }
        }
        return target.GetState();
    }

private:
    std::deque<Entry> _entries;
};

}  // namespace Ruvo::Match::Net
