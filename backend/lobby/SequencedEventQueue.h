#pragma once
// Received numbered envelopes, ascending by number without duplicates, above the last one
// handled and at most the highest one received since the last reset.
#include <vector>

#include "backend/lobby/SequencedEvent.h"

namespace Harlo::Quindle::Lobby {

class SequencedEventQueue {
public:
    int LastHandledEventSequence = -1;
    int LastReceivedEventSequence = -1;

    void Reset();
    void Enqueue(const Core::SequencedEvent& envelope) { AppendUnhandledEventToQueue(envelope); }
    void AppendUnhandledEventToQueue(const Core::SequencedEvent& envelope);
    // Removes and returns the first envelope (throws std::logic_error "Empty queue" when none).
    Core::SequencedEvent PopNext();
    void SetLastHandledSequence(int s);
    std::vector<int> FindMissingSequences() const;
    std::vector<int> ScanMissing() const { return FindMissingSequences(); }

    int Count() const { return static_cast<int>(_unhandledSequencedEvents.size()); }
    int NextSequence() const { return _unhandledSequencedEvents.empty() ? -1 : _unhandledSequencedEvents.front().s; }
    bool IsMissingNext() const {
        return !_unhandledSequencedEvents.empty() && NextSequence() != LastHandledEventSequence + 1;
    }

private:
    std::vector<Core::SequencedEvent> _unhandledSequencedEvents;
};

}  // namespace Harlo::Quindle::Lobby
