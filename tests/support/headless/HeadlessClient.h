#pragma once
// The game's client side in a process with no screen: it joins one match server with the
// slot's secret through the match connection service, plays the local player from a
// script (or leaves it still), and writes one status line a second and the result at the
// end (StatusLine.h) to `out`. Runs on the engine loop; the caller steps frames.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Promise.h"
#include "tests/support/headless/HeadlessScript.h"
#include "tests/support/headless/ScriptedReconnectPopup.h"
#include "tests/support/headless/ScriptedMatchUI.h"
#include "tests/support/headless/StatusLine.h"

namespace Ruvo::Match::Core {
class RuvoLayerMaskSettings;
}

namespace Ruvo::Testing::Headless {

class EndListener;

struct HeadlessOptions {
    std::string host = "127.0.0.1";
    int port = 0;
    std::string secret;  // never printed
    std::string name = "headless";
    std::string matchType = "battle_royale";
    // Where the game's tables are read from (LocalTables.h), in search order.
    std::vector<std::string> tableFolders;
    std::optional<HeadlessScript> script;
    // Seconds after the end (or of no match at all) before the client gives up.
    double maxSeconds = 600.0;
};

class HeadlessClient {
public:
    static constexpr double ConnectRetrySeconds = 3.0;
    static constexpr int ConnectAttemptsMax = 20;
    // The match network service's rejection of an attempt a newer one replaced.
    static constexpr const char* ReplacedAttemptMessage = "A newer connect attempt replaced this one";

    explicit HeadlessClient(HeadlessOptions options, std::FILE* out = stdout);
    ~HeadlessClient();

    // Sets up the client's match side and starts connecting. False (with a line) when it
    // cannot start.
    bool Start();
    // One frame's work after the engine frame: inputs from the script, drops and
    // reconnects, the status line when a second has passed.
    void AfterFrame();
    bool Finished() const { return _finished; }
    // 0 when the match ended and the rank was seen, 1 otherwise.
    int ExitCode() const { return _ended ? 0 : 1; }

private:
    ClientStatus Snapshot() const;
    void RunStep(const ScriptStep& step);
    void Fire(bool super, const glm::vec2& direction);
    void Finish();
    int SeenRank() const;
    std::string SeenWinner() const;
    // Follows a connect attempt: while it is under way no retry starts; a failure other than
    // a replacement is one error line when `reportFailure`.
    void Attempt(Engine::Promise<void> attempt, bool reportFailure);
    // The movement stick toward the arena's middle (the world origin) from the local player.
    glm::vec2 TowardCenter() const;

    HeadlessOptions _options;
    std::FILE* _out;
    std::unique_ptr<EndListener> _endListener;
    std::shared_ptr<const Match::Core::RuvoLayerMaskSettings> _masks;
    ScriptedMatchUI _ui;
    ScriptedReconnectPopup _reconnectPopup;
    double _nextStatus = 1.0;
    double _scriptClock = -1.0;  // seconds since fighting began; −1 before
    double _reconnectAt = -1.0;
    double _lastConnectAttempt = 0.0;
    int _connectAttempts = 0;
    bool _connectPending = false;
    // Cleared by the destructor: a connect attempt may settle after the client is gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    bool _ended = false;
    bool _finished = false;
    double _endedAt = -1.0;
    int _winningTeam = -1;
    int _rank = 0;
    std::string _winner;   // the winner's name as this client saw it ("" when it could not tell)
    int _aliveAtEnd = 0;   // regular players alive at the end
    DeathWitness _death;
    uint64_t _lastBytesDown = 0, _lastBytesUp = 0, _lastDatagramsDown = 0, _lastDatagramsUp = 0;
};

}  // namespace Ruvo::Testing::Headless
