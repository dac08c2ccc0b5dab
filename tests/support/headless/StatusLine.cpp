/*
 * Works out what a client can tell of its own end and formats its output as single-line JSON. The
 * death witness is fed frame by frame, and the count it keeps is what the rank falls back on for a
 * fallen player.
 */
#include "tests/support/headless/StatusLine.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace Ruvo::Testing::Headless {

void DeathWitness::Observe(bool watching, bool alive, int regularPlayersAlive) {
    if (!watching) {
        // Forgetting the last sighting means a player found dead on return is not taken for a fall
        // just seen.
        _sawAlive = false;
        return;
    }
    // The count no longer includes the fallen player, so 3 still standing gives 4.
    if (_sawAlive && !alive) _aliveWhenDied = regularPlayersAlive + 1;
    _sawAlive = alive;
}

int RankSeenAtTheEnd(const SeenEnd& end) {
    if (!end.localPlayerKnown) return 0;
    // The team's win is tested before `alive`, so a fallen player of the winning team still ranks
    // first.
    if (end.winningTeam >= 0 && end.teamId == end.winningTeam) return 1;
    if (!end.alive) return end.aliveWhenDied;
    return end.playersAlive == 1 ? 1 : 0;
}

std::string StatusLine(const ClientStatus& status) {
    nlohmann::json line = {{"status", status.phase},
                           {"t", std::round(status.time * 100.0) / 100.0},
                           {"alive", status.alive},
                           {"hp", status.hp ? nlohmann::json(*status.hp) : nlohmann::json()},
                           {"player", status.playerId},
                           {"players_alive", status.playersAlive},
                           {"hits", status.hits}};
    // No ping yet is a null, never a made-up zero.
    line["ping_ms"] = status.pingMs ? nlohmann::json(std::round(*status.pingMs * 10.0) / 10.0) : nlohmann::json();
    if (status.botControlled) line["bot"] = true;
    if (status.position)
        line["pos"] = {std::round(static_cast<double>(status.position->x) * 100.0) / 100.0,
                       std::round(static_cast<double>(status.position->y) * 100.0) / 100.0};
    line["net"] = {{"down_bytes", status.bytesDown},         {"up_bytes", status.bytesUp},
                   {"down_datagrams", status.datagramsDown}, {"up_datagrams", status.datagramsUp},
                   {"largest_down", status.largestDown}};
    return line.dump();
}

std::string ResultLine(const SeenResult& result) {
    nlohmann::json line{{"result", result.ended ? "ended" : "unfinished"},
                        {"rank", result.rank},
                        {"winning_team", result.winningTeam},
                        {"players_alive", result.playersAlive}};
    // An unknown winner is written as null, not as an empty name.
    line["winner"] = result.winner.empty() ? nlohmann::json() : nlohmann::json(result.winner);
    return line.dump();
}

}  // namespace Ruvo::Testing::Headless
