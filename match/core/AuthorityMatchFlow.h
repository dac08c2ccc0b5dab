#pragma once
// The authority's routine for one match: from the parsed configuration and the attached
// processor to the fight and its failsafe end. It asks the backend for the rewards
// configuration and, on a dedicated server, the golden-crate settings, builds the arena and
// creates one player entity per slot (configured humans first, then bots up to max_players,
// each under a bot brain) while those replies are out, hands the arena over once the
// golden-crate settings are in (the crates are made with them), reports "game_ready", waits
// for the humans, announces the fight start, counts down, starts the fight and arms the
// failsafe. The rewards configuration is not waited for. Draws are seeded by the
// configuration's seed; the bots' secrets and account ids come from the system's random
// source. Main thread only.
//
// The match's timeline is its game time from the moment the arena and the players are made.
// On a dedicated server it stands still (Engine::TimeHold) from then until the golden-crate
// settings are in, and at least for the one frame in which the new objects start: whatever
// frame a reply arrives on, the match then plays its first fixed step with the same objects,
// started alike, and the same crates. Held frames change nothing: the match's work runs in
// fixed steps and at times of the match clock, which both stand.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Promise.h"
#include "engine/core/Routine.h"
#include "match/core/config/AbstractMatchConfig.h"

class SeededRandom;

namespace Ruvo::Data {
class RuvanData;
}

namespace Ruvo::Match {

class IPlayer;

struct PlayerCreationProperties {
    bool IsHuman = false;
    std::string AccountID;
    int RuvanIndex = 0;
    std::string SkinId;
    std::string PlayeName;
    std::string MatchSecret;
    int RuvanLevel = 1;
    int Stars = 0;
    std::string TournamentId;
};

class AuthorityMatchFlow : public std::enable_shared_from_this<AuthorityMatchFlow> {
public:
    struct TournamentData {
        int minimum_ruvan_level = 0;
        QUINDLE_FIELDS(TournamentData, minimum_ruvan_level)
    };

    // Longest wait (real time) for the golden-crate settings before the match goes on without
    // them, as it does when the backend has none for the match type.
    static inline float GoldenCrateSettingsDeadlineSeconds = 10.0f;

    AuthorityMatchFlow(float waitForPlayersToConnectTimeout, float timeToWaitAfterAllPlayersWereCreated,
                       float countdownTime);
    // Starts the routine on the persistent runner (its first step runs inside this call); the
    // routine keeps the flow alive. Make the flow with std::make_shared.
    void Execute();
    Engine::Routine DedicatedServerFlow();

    // ---- steps (public for their tests)
    std::vector<PlayerCreationProperties> CreatePlayers(const AbstractMatchConfig& config);
    IPlayer* CreatePlayer(const PlayerCreationProperties& properties);
    static std::string GetBotSecretKey();
    static std::string GenerateFakeBotAccountId();
    static float CalculateBotDifficulty(const AbstractMatchConfig& config, bool isTournament);
    static int CalculateAvgBotRuvanLevel(const AbstractMatchConfig& config, int maxRuvanLevel);
    static int CalculateAvgPlayerStars(const AbstractMatchConfig& config);
    static int CalculateAvgPlayerRuvanMatches(const AbstractMatchConfig& config);
    static int CalculateAvgPlayerMatchVictories(const AbstractMatchConfig& config);
    static int CalculateAvgUsedDailyMatchPasses(const AbstractMatchConfig& config);
    // The weights of rarities 0, 1 and 2.
    static std::vector<std::pair<int, int>> GetBotRuvanRarityChanceTable(int avgPlayerStars);
    static int ChooseBotRandomRuvanIndex(const std::vector<std::pair<int, int>>& rarityTable, SeededRandom& random);
    static bool CanRuvanBeUsedAsBot(const ::Ruvo::Data::RuvanData& ruvanData);
    void GetHumanPlayerTournamentEntryLevel(IPlayer* player, const std::string& accountId,
                                            const std::string& tournamentId);
    int PlayersReadyForMatchCount() const;
    void SetMatchStartTimeAndAlertPlayers();
    void SendBubbleShieldEventToPlayersIfNeeded();
    void HandleMatchStarted();
    void SetAllPlayersInvincible();
    void SetFailsafeTimeout();

    // Status lines (the server link's too) of the last run, for the log and tests.
    const std::vector<std::string>& StatusLines() const { return _statusLines; }

private:
    void SetStatus(const std::string& status);

    float _waitForPlayersToConnectTimeout;
    float _timeToWaitAfterAllPlayersWereCreated;
    float _countdownTime;
    int _matchId = 0;
    std::vector<std::string> _statusLines;
};

// Instantiates the arena of the current match type on the authority and tells the processor
// (NotifyArenaCreated: the arena is then ready, and its listeners make the crates, pickups and
// guards) once HandOverAfter has resolved.
class MatchAssetsAuthoritySetupFlow {
public:
    MatchAssetsAuthoritySetupFlow(int arenaLayoutSeed, bool isTournament)
        : ArenaLayoutSeed(arenaLayoutSeed), IsTournament(isTournament) {}
    // Raises at once on a client-only process. The promise resolves once the arena is built
    // (the hand-over may come later).
    Engine::Promise<void> Execute();

    int ArenaLayoutSeed;
    bool IsTournament;
    Engine::Promise<void> HandOverAfter = Engine::Promise<void>::Resolved();
};

}  // namespace Ruvo::Match
