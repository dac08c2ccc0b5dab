#pragma once
// The client's ways into a match: play-now from the lobby, play-again from the score screen
// (alone or as a party), a tournament match; the matchmaking metadata and the party checks.
// Main thread only.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "contracts/tournaments/TournamentMatchHooks.h"
#include "engine/core/Promise.h"

namespace Ruvo::Infrastructure::Utils {

class MatchingUtils {
public:
    static constexpr float LOADING_SCREEN_WAIT_TIMEOUT = 20.0f;

    enum class PlayNowResponseType { Success = 0, NotAllowed = 1, Error = 2 };

    class ITournamentCompletedListener {
    public:
        virtual ~ITournamentCompletedListener() = default;
        virtual void OnTournamentCompleted(const std::string& tournamentId) = 0;
    };

    // The tutorial matches are done and the character and weapon content is still loading.
    static bool IsWaitingForRuvanContentToJoinServerMatch();
    static bool AmIPartyLeader();
    // True outside a party or when the party fits the lobby match type; otherwise the shared
    // pop-up says why and the answer is false.
    static bool PartySizeCheck();
    // The check for a party of `partySize` against a match type's limits, with its pop-up.
    static bool PartySizeCheck(int partySize, int minPartySize, int maxPartySize);
    // {ruvan, skin_id[, party_members]}; a party member without a character throws
    // std::runtime_error "Party member <id> has no Ruvan defined".
    static nlohmann::json GetMetadataForQueue();

    // "matchmake" for the lobby's match type and a connect flow beside it; resolves with the
    // reply's meaning. The metadata's error is thrown to the caller and nothing is sent.
    static Engine::Promise<PlayNowResponseType> PlayNowFromLobby();
    static void PerformPlayAgain(bool isLocalPlay);
    // Resolves once the party message "player_ready_play_again" was answered; rejects when the send fails.
    static Engine::Promise<void> PerformPlayAgainAsParty();
    static void StartTournamentMatch(const TournamentMatchData& tournamentData,
                                     const std::optional<std::string>& matchTypeId);
    static void SendCompletedTournamentEventIfNeeded(const TournamentMatchData& tournamentData);
};

}  // namespace Ruvo::Infrastructure::Utils
