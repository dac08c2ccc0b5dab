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
    std::optional<int> hp;  // known once the local player is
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

// What a client sees of its own end, and the rank it reads from that: first when its team won
// or it is the one player left; when it fell, one more than the players alive then (the
// server's death rank). A survivor among others (a match that ran out of time) is ranked by
// the server by kills and HP, and kills of guards are never told to clients: 0, not known here
// (the server's results hold it).
struct SeenEnd {
    bool localPlayerKnown = false;
    bool alive = false;
    int teamId = -1;
    int winningTeam = -1;
    int aliveWhenDied = 0;  // regular players alive when it fell, itself included
    int playersAlive = 0;   // regular players alive at the end, itself included
};
int RankSeenAtTheEnd(const SeenEnd& end);

// The moment a client sees its own player fall, and the regular players alive then (itself
// included): SeenEnd::aliveWhenDied. Told once a frame what the client sees. Only a fall it
// watched counts: a client that was away (dropped, reconnecting) and comes back to a player
// that is already down did not see how many were alive when it fell, and keeps 0 (not known).
class DeathWitness {
public:
    // `watching`: in the match, connected, with its local player known; the other two only
    // count then.
    void Observe(bool watching, bool alive, int regularPlayersAlive);
    int AliveWhenDied() const { return _aliveWhenDied; }

private:
    bool _sawAlive = false;
    int _aliveWhenDied = 0;
};

std::string StatusLine(const ClientStatus& status);
// The last line: whether the match ended cleanly, the rank (0: not known to this client), the
// winning team (−1: none), the winner's name ("" when this client could not tell) and the
// regular players alive at the end.
struct SeenResult {
    bool ended = false;
    int rank = 0;
    int winningTeam = -1;
    std::string winner;
    int playersAlive = 0;
};
std::string ResultLine(const SeenResult& result);

}  // namespace Ruvo::Testing::Headless
