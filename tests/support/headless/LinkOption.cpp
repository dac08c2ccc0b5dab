/*
 * Reads the comma-separated link option into the engine's link simulation settings. Items
 * overwrite a table of defaults, the ranges are checked once all are read, and only then are the
 * units converted, so the order of the keys does not matter. A repeated key takes its last value.
 */
#include "tests/support/headless/LinkOption.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

namespace Ruvo::Testing::Headless {
namespace {

std::optional<Engine::Net::LinkSimulation> Refuse(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return std::nullopt;
}

}  // namespace

std::optional<Engine::Net::LinkSimulation> ParseLinkOption(const std::string& text, std::string* error) {
    if (text.empty()) return Refuse(error, "an empty link (give at least one of rtt, jitter, loss, seed)");
    std::map<std::string, double> values{{"rtt", 0.0}, {"jitter", 0.0}, {"loss", 0.0}, {"seed", 1.0}};
    std::stringstream items(text);
    std::string item;
    while (std::getline(items, item, ',')) {
        const size_t eq = item.find('=');
        const std::string key = item.substr(0, eq);
        if (eq == std::string::npos || !values.count(key)) return Refuse(error, "unknown item \"" + item + "\"");
        const std::string number = item.substr(eq + 1);
        char* end = nullptr;
        const double value = std::strtod(number.c_str(), &end);
        // The empty check is needed because strtod on "" also ends at the terminator and would
        // pass as 0.
        if (number.empty() || *end != '\0' || !std::isfinite(value) || value < 0.0)
            return Refuse(error, key + " takes a number of at least 0, not \"" + number + "\"");
        values[key] = value;
    }
    const double rtt = values["rtt"], jitter = values["jitter"], loss = values["loss"], seed = values["seed"];
    // Jitter above the round trip would make the one-way latency below negative.
    if (rtt > 10000.0 || jitter > rtt) return Refuse(error, "rtt must be at most 10000 ms and at least the jitter");
    if (loss > 100.0) return Refuse(error, "loss is a percentage (0..100)");
    // The bound and the whole-number test make the cast to 32 bits exact.
    if (seed > 4294967295.0 || seed != std::floor(seed)) return Refuse(error, "seed is a whole number below 2^32");
    Engine::Net::LinkSimulation link;
    link.enabled = true;
    // Milliseconds there and back become seconds one way: rtt 185 and jitter 15 give 170 / 2000 =
    // 0.085.
    link.latencyUp = link.latencyDown = static_cast<float>((rtt - jitter) / 2000.0);
    link.jitter = static_cast<float>(jitter / 1000.0);
    link.lossUp = link.lossDown = static_cast<float>(loss / 100.0);
    link.seed = static_cast<uint32_t>(seed);
    return link;
}

}  // namespace Ruvo::Testing::Headless
