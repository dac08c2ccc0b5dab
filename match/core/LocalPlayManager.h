#pragma once
// Matches the phone hosts and shows itself, against bots only: the tutorial matches of a new
// account, "training" to try a character or a skin, and local tournament matches. Keeps the
// account's local-play progress, starts a local match (the configuration written here, the
// network host on the loopback port, the match scene loaded as on a dedicated server), keeps
// the local player's last result, asks the backend for the rewards and takes the player back
// to the lobby. Static; main thread only.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Promise.h"
#include "match/core/config/AbstractMatchConfig.h"
#include "shell/scenes/ScenesBundle.h"

class ClientMatchResultsResponse;

namespace Ruvo::Match {

struct LocalPlayTutotrialRewardsAndEndMatchData {
    int Kills = 0;
    int Rank = 0;
    int RuvoCoins = 0;
    int Diamonds = 0;
    int DiamondsFromKills = 0;
    int DiamondsFromRank = 0;
    int Xp = 0;
    int XpFromKills = 0;
    int BoxTokens = 0;
    int NewBoxesAmount = 0;
    int NewTokensAmount = 0;
};

class ITryRuvanStartListener {
public:
    virtual ~ITryRuvanStartListener() = default;
    virtual void OnTryRuvanStart(const std::string& ruvanId) = 0;
};
class ITryRuvanEndListener {
public:
    virtual ~ITryRuvanEndListener() = default;
    virtual void OnTryRuvanEnd(const std::string& ruvanId) = 0;
};
class ILocalPlayAllMatchesCompletedListener {
public:
    virtual ~ILocalPlayAllMatchesCompletedListener() = default;
    virtual void OnLocalPlayAllMatchesCompleted() = 0;
};

class LocalPlayManager {
public:
    using ProgressCallback = std::function<void(float)>;

    static constexpr int DEFAULT_LOCAL_PLAY_ARENA_SEED = 0;
    static constexpr Helpers::ScenesBundle DEFAULT_RETURN_SCENE_AFTER_TRAINING = Helpers::ScenesBundle::LobbyRuvanInfo;
    static constexpr Helpers::ScenesBundle DEFAULT_RETURN_SCENE_AFTER_REGULAR_MATCH = Helpers::ScenesBundle::AfterMatch;
    static constexpr const char* LOCAL_PLAY_ACCOUNT_ID = "local_play_account_id_123";
    static constexpr const char* LocalPlayLoopbackHost = "127.0.0.1";
    // The local player's match secret: a setting (17 upper-case letters and underscores by
    // default). It never leaves the process and never reaches a log.
    static inline std::string LocalPlaySecret = "LOCAL_PLAY_SECRET";

    static inline int MaxTutorialMatches = 0;
    static inline bool IsMatchStartingOrActive = false;

    static const AbstractMatchConfig& MatchConfig() { return _matchConfig; }
    static int TutorialMatchesLeft() { return _tutorialMatchesLeft; }
    static int TutorialMatchesCompleted() { return MaxTutorialMatches - _tutorialMatchesLeft; }
    static bool Initialized() { return _initialized; }
    static int TutorialEndXpLevel() { return _tutorialEndXpLevel; }
    static bool DidCompleteTutorialMatches() { return _tutorialMatchesLeft <= 0; }
    static bool DidCompleteAllLocalTournaments() { return _didCompleteAllLocalTournaments; }
    static bool ShouldLoadRuvanContentDuringAppLoading() {
        return _matchesLeftToForceLoadingRuvans >= _tutorialMatchesLeft;
    }
    static int LastMatchRank() { return _lastMatchRank; }
    static int LastMatchKills() { return _lastMatchKills; }
    static int LastMatchCollectedRuvoCoins() { return _lastMatchCollectedRuvoCoins; }
    // Whether a local match's promise is waiting for the player's return.
    static bool HasPendingLocalPlay() { return _localPlayPromise.has_value(); }

    static Engine::Promise<void> Initialize();
    static void AllowReinitialization() { _initialized = false; }

    // One local match at a time: a start while another is starting or running is refused (the
    // promise rejects at once) and leaves that one as it was.
    static Engine::Promise<void> StartLocalPlay(const std::string& matchTypeId, bool isTournament,
                                                const std::string& ruvanId, const std::string& skinId, float delay,
                                                std::optional<Helpers::ScenesBundle> nextScene,
                                                bool skipNextSceneBundle);
    // Builds the configuration of the local match. A regular match type without its local-play
    // settings row fails with std::runtime_error naming the type, and IsMatchStartingOrActive is
    // cleared.
    static void CreateMatchConfig(const std::string& matchType, bool isTournament, const std::string& ruvanId,
                                  const std::string& skinId);
    static void SetLocalPlayerLastMatchData(int collectedRuvoCoins, int rank, int kills);
    // Asks the backend for the last local match's rewards; `promise` resolves when they are
    // stored and rejects with "Failed getting local play tutorial rewards" when the reply or
    // the request fails.
    static void GetMatchRewards(Engine::Promise<void> promise);
    static std::optional<LocalPlayTutotrialRewardsAndEndMatchData> GetPendingRewardsAndEndMatchData();
    static void SendMatchEndedEvent(const ClientMatchResultsResponse& matchResults);
    static void HandleMatchEndedTransitionBackToLobby(bool didManuallyQuitMatch, ProgressCallback progress);

    static void ResetForTesting();

private:
    static void StartLocalMatchNow(const std::string& matchTypeId, bool isTournament, const std::string& ruvanId,
                                   const std::string& skinId);

    static inline bool _initialized = false;
    static inline AbstractMatchConfig _matchConfig;
    static inline int _tutorialMatchesLeft = 0;
    static inline int _matchesLeftToForceLoadingRuvans = 0;
    static inline int _tutorialEndXpLevel = 0;
    static inline std::optional<LocalPlayTutotrialRewardsAndEndMatchData> _pendingRewards;
    static inline int _lastMatchCollectedRuvoCoins = 0;
    static inline int _lastMatchRank = 0;
    static inline int _lastMatchKills = 0;
    static inline std::optional<Helpers::ScenesBundle> _nextSceneBundle;
    static inline bool _skipNextSceneBundle = false;
    static inline std::optional<Engine::Promise<void>> _localPlayPromise;
    static inline std::string _lastLocalPlayRuvanId;
    static inline std::string _lastMatchType;
    static inline bool _didCompleteAllLocalTournaments = false;
};

}  // namespace Ruvo::Match
