/*
 * Turns a traffic profile into one JSON string, with packet totals by channel, a breakdown of the
 * tick traffic and the reliable traffic by label. The profile lists a state's property counters by
 * position, so the schema is first indexed by state name and then used to label them.
 */
#include "bench/match/NetProfileReport.h"

#include <cstdint>
#include <map>

#include <nlohmann/json.hpp>

namespace Ruvo::Bench {
namespace {

nlohmann::json Counter(const Engine::Net::TrafficCounter& c) {
    // Dividing as a double keeps part bytes: 13 bits become 1.625.
    return {{"count", c.count}, {"bytes", static_cast<double>(c.bits) / 8.0}};
}

}  // namespace

std::string NetProfileJson(const Engine::Net::TrafficProfile& profile, const Engine::Net::Schema& schema) {
    std::map<std::string, const Engine::Net::StateSchema*> states;
    // The counter is wider than the id because a 16-bit one would wrap after 0xFFFF and never end
    // the loop.
    for (uint32_t id = 0; id <= 0xFFFF; ++id)
        if (const auto* state = schema.FindState(static_cast<uint16_t>(id))) states[state->name] = state;

    nlohmann::json out;
    static const char* channels[] = {"reliable", "state", "commands"};
    for (size_t c = 0; c < profile.packets.size(); ++c) {
        out["channels"][channels[c]] = Counter(profile.packets[c]);
        out["channels"][channels[c]]["seal_bytes"] = profile.sealBytes[c];
    }
    out["tick"]["headers"] = Counter(profile.tickHeaders);
    out["tick"]["controlled"] = Counter(profile.controlled);
    out["tick"]["list_ends"] = Counter(profile.entityLists);
    for (const auto& [name, c] : profile.entityEntries) out["tick"]["entries"][name] = Counter(c);
    for (const auto& [name, counters] : profile.properties) {
        const auto* state = states.count(name) ? states.at(name) : nullptr;
        for (size_t i = 0; i < counters.size(); ++i) {
            if (counters[i].count == 0) continue;
            // Without a matching schema entry the position itself becomes the label.
            const std::string property =
                state != nullptr && i < state->properties.size() ? state->properties[i].name : std::to_string(i);
            out["tick"]["properties"][name + "." + property] = Counter(counters[i]);
        }
    }
    for (const auto& [label, c] : profile.reliable) out["reliable"][label] = Counter(c);
    return out.dump();
}

}  // namespace Ruvo::Bench
