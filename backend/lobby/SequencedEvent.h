#pragma once
// The numbered event envelope of "ev" and the requests of its recovery protocol.
#include <optional>
#include <string>
#include <vector>

#include "backend/codec/JsonRecord.h"

namespace Harlo::Quindle::Lobby::Core {

struct SequencedEvent {
    std::optional<std::string> d;  // the event's own payload (a codec payload)
    int s = 0;                     // sequence number
    std::optional<std::string> n;  // event name
    QUINDLE_FIELDS(SequencedEvent, d, s, n)
};

}  // namespace Harlo::Quindle::Lobby::Core

namespace Harlo::Quindle::Lobby {

struct GetEventsRequest {
    int seq = 0;
    std::vector<int> ids;
    QUINDLE_FIELDS(GetEventsRequest, seq, ids)
};

struct AckSequenceRequest {
    int seq = 0;
    QUINDLE_FIELDS(AckSequenceRequest, seq)
};

}  // namespace Harlo::Quindle::Lobby
