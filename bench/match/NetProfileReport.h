#pragma once
// The server's traffic profile (engine/netcode/TrafficProfile.h) as one JSON object, in
// bytes, with each state's properties by name: where the downstream goes.
#include <string>

#include "engine/netcode/Schema.h"
#include "engine/netcode/TrafficProfile.h"

namespace Ruvo::Bench {

std::string NetProfileJson(const Engine::Net::TrafficProfile& profile, const Engine::Net::Schema& schema);

}  // namespace Ruvo::Bench
