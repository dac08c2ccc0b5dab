// libFuzzer target for the lobby's numbered events.
//
// The input is split at its first newline: the head is a received "ev" argument, decoded as an
// envelope (it decodes or throws one of the codec's errors); each byte of the tail is one step
// on a sequence queue: an envelope numbered (byte % 48) arrives, or (for bytes >= 192) the
// client handles what follows without a gap. After every step the queue keeps its numbers
// ascending, unique, above the last handled and at most the last received, and the missing
// numbers and the queued ones together are exactly the range in between.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "backend/codec/SocketIOUtils.h"
#include "backend/lobby/SequencedEventQueue.h"
#include "engine/core/Log.h"

using namespace Harlo::Quindle;

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckInvariants(Lobby::SequencedEventQueue& q) {
    // Drain a copy to see the order without touching the real queue.
    Lobby::SequencedEventQueue copy = q;
    std::set<int> queued;
    int previous = copy.LastHandledEventSequence;
    while (copy.Count() > 0) {
        const int s = copy.PopNext().s;
        Check(s > previous && s <= q.LastReceivedEventSequence);
        previous = s;
        queued.insert(s);
    }
    std::set<int> all(queued);
    for (int s : q.FindMissingSequences()) Check(all.insert(s).second);
    int expected = q.LastHandledEventSequence + 1;
    for (int s : all) Check(s == expected++);
    Check(expected == q.LastReceivedEventSequence + 1 || all.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        Engine::Log::SetMinLevel(Engine::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\n');
    const std::string_view head = input.substr(0, split);
    try {
        (void)Utils::SocketIOUtils::Deserialize<Lobby::Core::SequencedEvent>(head, Utils::DataTrimType::Auto);
    } catch (const Utils::SocketPayloadError&) {
    } catch (const nlohmann::json::exception&) {
    } catch (const Utils::JsonRecordError&) {
    }
    if (split == std::string_view::npos) return 0;
    Lobby::SequencedEventQueue q;
    for (const unsigned char step : input.substr(split + 1)) {
        if (step >= 192) {
            while (q.Count() > 0 && !q.IsMissingNext()) q.SetLastHandledSequence(q.PopNext().s);
        } else {
            q.Enqueue({std::string("e30="), step % 48, std::string("x")});
        }
        CheckInvariants(q);
    }
    return 0;
}
