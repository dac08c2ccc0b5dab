#pragma once
// What the after-match results flow and the score screen need of the account, the tournaments
// and the lobby navigation. Installed by their owners (Ruvo::OutOfMatch::Utils::
// InstallScoreScreenServices); until then there is no account and no tournament.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "contracts/account/ILobbyRuvanDisplayer.h"
#include "contracts/tournaments/TournamentMatchHooks.h"
#include "engine/core/Promise.h"

namespace Engine {
class GameObject;
}

class ClientMatchResultsResponse;

namespace Ruvo::Match {
class MatchResultListener;
}
namespace Ruvo::Data {
class RuvanData;
}

// The account numbers the local-play results are built from.
struct ScoreScreenAccountNumbers {
    int32_t Xp = 0;
    int32_t RuvoCoins = 0;
    int32_t Stars = 0;
    int32_t MatchPasses = 0;
};

// One match type's box progress.
struct ScoreScreenMatchTypeBoxes {
    int Tokens = 0;
    int Boxes = 0;
    int TokensPerBox = 0;
};

// The tournament copy the results touch.
struct ScoreScreenTournament {
    bool IsDataSet = false;
    std::string Id;
    bool IsLocal = false;
    bool DidCompleteAllMatches = false;
};

class ScoreScreenHooks {
public:
    // ClientServices.MatchResultListener (null before the client services exist).
    static inline std::function<Ruvo::Match::MatchResultListener*()> MatchResultListener = [] {
        return static_cast<Ruvo::Match::MatchResultListener*>(nullptr);
    };
    // ClientServices.AccountManager.Account, none before the account exists.
    static inline std::function<std::optional<ScoreScreenAccountNumbers>()> AccountNumbers = [] {
        return std::optional<ScoreScreenAccountNumbers>{};
    };
    // PlayerData.CurrentRuvanData (null when none).
    static inline std::function<std::shared_ptr<Ruvo::Data::RuvanData>()> CurrentRuvanData = [] {
        return std::shared_ptr<Ruvo::Data::RuvanData>();
    };
    // MatchPassesResolver.SecondsToNextRefill.
    static inline std::function<int()> SecondsToNextRefill = [] { return 0; };
    // AccountManager.UpdateWithMatchResults.
    static inline std::function<void(const ClientMatchResultsResponse&)> UpdateWithMatchResults =
        [](const ClientMatchResultsResponse&) {};
    // The match type's boxes in AccountManager.AccountBeforeLastestTransactions.
    static inline std::function<ScoreScreenMatchTypeBoxes(const std::string& matchType)> BoxesBeforeMatch =
        [](const std::string&) { return ScoreScreenMatchTypeBoxes{}; };
    // TournamentsManager.LastSelectedTournamentId ("" when none).
    static inline std::function<std::string()> LastSelectedTournamentId = [] { return std::string(); };
    // TournamentDataUtils.ApplyMatchResults(id, diamonds, kills): the updated copy.
    static inline std::function<ScoreScreenTournament(const std::string& id, int diamonds, int kills)>
        ApplyTournamentMatchResults = [](const std::string&, int, int) { return ScoreScreenTournament{}; };
    // LocalTournamentsManager.SetLocalPlayerRank(id).
    static inline std::function<void(const std::string& id)> SetLocalPlayerRank = [](const std::string&) {};
    // TournamentDataUtils.IncrementPlayedMatchType(id, matchType): the updated copy.
    static inline std::function<ScoreScreenTournament(const std::string& id, const std::string& matchType)>
        IncrementPlayedMatchType = [](const std::string&, const std::string&) { return ScoreScreenTournament{}; };
    // TournamentDataUtils.SetLocalTournamentAsClosed(id).
    static inline std::function<void(const std::string& id)> SetLocalTournamentAsClosed = [](const std::string&) {};
    // RuvoPartyDataStore.IsReady(publicId).
    static inline std::function<bool(const std::string& publicId)> IsPartyMemberReady = [](const std::string&) {
        return false;
    };
    // A character's icon sprite: the skin's icon (RuvanSkinsManager.GetCharacterImage, Icon) for a
    // skin id, else the character's own icon from the game data ("" when unknown).
    static inline std::function<std::string(const std::string& ruvanId, const std::string& skinId)>
        CharacterIconImage = [](const std::string&, const std::string&) { return std::string(); };

    // ---- the score screen ----
    // Puts a character stand (LobbyRuvanDisplayer) on `object`; null when none can be made.
    static inline std::function<ILobbyRuvanDisplayer*(Engine::GameObject& object)> AttachRuvanDisplayer =
        [](Engine::GameObject&) { return static_cast<ILobbyRuvanDisplayer*>(nullptr); };
    // The stand's character plays its Win (true) or Loss animation.
    static inline std::function<void(ILobbyRuvanDisplayer& stand, bool win)> PlayOutcomeAnimation =
        [](ILobbyRuvanDisplayer&, bool) {};
    // A copy of TournamentsManager.LastSelectedTournamentData; none when no tournament is set.
    static inline std::function<std::optional<TournamentMatchData>()> LastSelectedTournament = [] {
        return std::optional<TournamentMatchData>{};
    };
    // TournamentDataClone.GetMatchesLeftForMatchType of the last selected tournament.
    static inline std::function<int(const std::string& matchType)> TournamentMatchesLeft = [](const std::string&) {
        return 0;
    };
    // TournamentInfoScreenManager.SelectedMatchType and OnTournamentMatchComplete(diamonds).
    static inline std::function<std::string()> TournamentInfoSelectedMatchType = [] { return std::string(); };
    static inline std::function<void(int diamonds)> OnTournamentMatchComplete = [](int) {};
    // MenuNavigationUtils.LoadTournamentInfo and LoadTournamentsLobby.
    static inline std::function<void()> LoadTournamentInfo = [] {};
    static inline std::function<void()> LoadTournamentsLobby = [] {};
    // Sends the party message "player_left_score_screen" (empty payload) over the lobby socket.
    static inline std::function<void()> SendPlayerLeftScoreScreen = [] {};
    // The rewarded-video manager: a coins video can be offered now; any video is ready; the ad
    // settings' coins reward and multiplier; the offer told to the video-offered listeners; a
    // coins video shown; the coins-received event (Subscribe gives the id Unsubscribe takes).
    static inline std::function<bool()> IsRuvoCoinsRewardedVideoAvailable = [] { return false; };
    static inline std::function<bool()> IsRewardedVideoAvailable = [] { return false; };
    static inline std::function<int()> RuvoCoinsVideoReward = [] { return 0; };
    static inline std::function<int()> RuvoCoinsVideoMultiplier = [] { return 0; };
    static inline std::function<void(const std::string& type, int gems, int coins)> RewardedVideoOffered =
        [](const std::string&, int, int) {};
    static inline std::function<void(int coins)> ShowRuvoCoinsVideo = [](int) {};
    static inline std::function<uint64_t(std::function<void(int coins)>)> SubscribeRuvoCoinsReceived =
        [](std::function<void(int)>) { return uint64_t{0}; };
    static inline std::function<void(uint64_t id)> UnsubscribeRuvoCoinsReceived = [](uint64_t) {};
};
