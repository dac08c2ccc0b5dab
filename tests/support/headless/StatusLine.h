#pragma once
// The headless client's output: one JSON object per line, so a script can read them
// as they come. A status line once a second, the countdown and the end with the rank.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

namespace Ruvo::Testing::Headless {

struct ClientStatus {
    double time = 0.0;        // game seconds since the process started
    std::string phase;        // "connecting", "waiting", "countdown", "fighting", "ended", "offline"
    std::optional<float> pingMs;
    bool alive = false;
    int hp = 0;
    int playerId = 0;
    int playersAlive = 0;  // every player alive as this client sees them
    bool botControlled = false;  // the slot is played by the server's bot while we are away
    int hits = 0;                // this client's own attacks that hit a target so far
    std::optional<glm::vec2> position;  // the local player's on the ground (x, z), once known
    // This second's traffic on the match connection: UDP payload bytes and datagrams each
    // way, and the largest datagram received so far.
    uint64_t bytesDown = 0, bytesUp = 0, datagramsDown = 0, datagramsUp = 0;
    size_t largestDown = 0;
};

std::string StatusLine(const ClientStatus& status);
// The last line: the rank and the winning team (−1: none), and whether it ended cleanly.
std::string ResultLine(int rank, int winningTeam, bool ended);

}  // namespace Ruvo::Testing::Headless
