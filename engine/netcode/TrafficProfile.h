#pragma once
// What a layer's outgoing packets are made of, for finding where the bandwidth goes. Off
// unless NetSettings::profileTraffic is set; the sessions then add to it as they write.
// Everything is counted on the plaintext, before sealing: `sealBytes` per channel is what
// sealing added on top (counter, tag, frame byte). The transport's own headers are not
// here (NetStats has the datagram totals they are part of).
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/netcode/WireProtocol.h"

namespace Engine::Net {

struct TrafficCounter {
    uint64_t count = 0;
    uint64_t bits = 0;
    void Add(uint64_t addedBits) {
        ++count;
        bits += addedBits;
    }
};

struct TrafficProfile {
    // Plaintext packets per channel (bits of plaintext, padding included).
    std::array<TrafficCounter, Wire::ChannelCount> packets{};
    std::array<uint64_t, Wire::ChannelCount> sealBytes{};

    // ---- tick packets (server)
    TrafficCounter tickHeaders;  // sequence, frame, server time
    TrafficCounter controlled;   // the controlled entities' section, its end flag included
    TrafficCounter entityLists;  // the end flag of each packet's entity list
    // Per entity entry: its flag, its id and the index that ends its properties.
    std::map<std::string, TrafficCounter> entityEntries;  // by state name
    // Per state name, per property index: the property's index and value.
    std::map<std::string, std::vector<TrafficCounter>> properties;

    // ---- reliable messages (server): "create <state>", "event <name>", "destroy", "control"
    std::map<std::string, TrafficCounter> reliable;

    // Bits counted under `properties` for one state, made room for.
    std::vector<TrafficCounter>& PropertiesOf(const std::string& state, size_t count) {
        std::vector<TrafficCounter>& list = properties[state];
        if (list.size() < count) list.resize(count);
        return list;
    }
};

}  // namespace Engine::Net
