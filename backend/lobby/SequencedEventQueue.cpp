/*
 * Keeps numbered events in order so that they can be handled without gaps or repeats. An arriving
 * envelope is dropped if its number was already handled or is already waiting, and otherwise is
 * put in its sorted place. The owner takes envelopes from the front with PopNext and reports
 * progress with SetLastHandledSequence, which are separate steps. FindMissingSequences compares
 * the two counters with the waiting numbers to tell which events have to be asked for again.
 */
#include "backend/lobby/SequencedEventQueue.h"

#include <stdexcept>
#include <string>

#include "engine/core/Log.h"

namespace Harlo::Quindle::Lobby {

using Engine::Log;

// Both counters go back to -1, so the next expected number is 0 and negative numbers count as
// already handled.
void SequencedEventQueue::Reset() {
    Log::Info("Quindle: Lobby: EventSeq: Reset sequence");
    LastHandledEventSequence = -1;
    LastReceivedEventSequence = -1;
    _unhandledSequencedEvents.clear();
}

void SequencedEventQueue::AppendUnhandledEventToQueue(const Core::SequencedEvent& envelope) {
    const std::string label = std::to_string(envelope.s) + ": " + envelope.n.value_or("");
    if (envelope.s <= LastHandledEventSequence) {
        Log::Info("Quindle: Lobby: EventSeq: Ignoring event which was already handled, sequence: " + label);
        return;
    }
    // Finds the first waiting number not below the new one. With 5 and 8 waiting, 6 goes in before
    // 8, and a second 6 stops at the first one and is dropped.
    auto it = _unhandledSequencedEvents.begin();
    while (it != _unhandledSequencedEvents.end() && it->s < envelope.s) ++it;
    if (it != _unhandledSequencedEvents.end() && it->s == envelope.s) {
        Log::Info("Quindle: Lobby: EventSeq:  Discarding duplicate event sequence: " + label);
        return;
    }
    Log::Info("Quindle: Lobby: EventSeq:  Got event sequence: " + label);
    _unhandledSequencedEvents.insert(it, envelope);
    // A late event that fills a gap must not lower the highest number received.
    if (envelope.s > LastReceivedEventSequence) LastReceivedEventSequence = envelope.s;
}

// Leaves LastHandledEventSequence as it is. Until SetLastHandledSequence is called for the removed
// number, FindMissingSequences reports it as missing and a repeat of it would be queued again.
Core::SequencedEvent SequencedEventQueue::PopNext() {
    if (_unhandledSequencedEvents.empty()) throw std::logic_error("Empty queue");
    Core::SequencedEvent first = std::move(_unhandledSequencedEvents.front());
    _unhandledSequencedEvents.erase(_unhandledSequencedEvents.begin());
    return first;
}

// Both range checks come before any change, so a throw leaves the queue and the counters as they
// were. Passing the current value again is allowed.
void SequencedEventQueue::SetLastHandledSequence(int s) {
    if (s < LastHandledEventSequence)
        throw std::logic_error("Quindle: Lobby: EventSeq: Invalid sequence, smaller than last handled");
    if (s > LastReceivedEventSequence)
        throw std::logic_error("Quindle: Lobby: EventSeq: Invalid sequence " + std::to_string(s) +
                               ", larger than last received " + std::to_string(LastReceivedEventSequence));
    // Drops the waiting envelopes that the new mark covers: with 5, 6 and 8 waiting, a mark of 6
    // leaves only 8.
    auto it = _unhandledSequencedEvents.begin();
    while (it != _unhandledSequencedEvents.end() && it->s <= s) ++it;
    _unhandledSequencedEvents.erase(_unhandledSequencedEvents.begin(), it);
    Log::Info("Quindle: Lobby: EventSeq:  Event Queue Last Handled Sequence is now " + std::to_string(s));
    LastHandledEventSequence = s;
}

// Walks the numbers and the sorted queue side by side in one pass. With 4 handled, 8 received, and
// 6 and 8 waiting, the result is 5 and 7. It is empty when both counters are equal.
std::vector<int> SequencedEventQueue::FindMissingSequences() const {
    std::vector<int> missing;
    auto it = _unhandledSequencedEvents.begin();
    for (int s = LastHandledEventSequence + 1; s <= LastReceivedEventSequence; ++s) {
        while (it != _unhandledSequencedEvents.end() && it->s < s) ++it;
        if (it == _unhandledSequencedEvents.end() || it->s != s) missing.push_back(s);
    }
    return missing;
}

}  // namespace Harlo::Quindle::Lobby
