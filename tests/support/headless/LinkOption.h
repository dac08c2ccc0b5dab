#pragma once
// The headless client's simulated link (--link), in the words a test speaks:
//   "rtt=185,jitter=15,loss=6,seed=7"   round trip and jitter in milliseconds, loss in percent
// Every key is optional; any key makes the link simulated. The engine's simulator delays
// each datagram by a fixed latency plus a uniform 0..jitter on each way, so the latency of
// one way is (rtt − jitter) / 2: the round trip then spreads over rtt ± jitter around the
// asked rtt. Loss applies to each way.
#include <optional>
#include <string>

#include "engine/netcode/NetSettings.h"

namespace Ruvo::Testing::Headless {

// Nothing (with the reason in `error`) for an unknown key, a value that is not a number,
// or one out of range (rtt and jitter 0..10000 ms, jitter ≤ rtt, loss 0..100 %).
std::optional<Engine::Net::LinkSimulation> ParseLinkOption(const std::string& text, std::string* error);

}  // namespace Ruvo::Testing::Headless
