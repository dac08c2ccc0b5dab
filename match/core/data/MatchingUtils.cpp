/*
 * Takes a player from a play request to a match: it checks the party, gathers the queue metadata,
 * asks the lobby for a match and hands over to the flow that connects to the server, or starts
 * local play. The lobby, play-again and tournament paths have their own entry points and share the
 * helpers for pop-ups, the loading screen and listener events. State lives outside the class, in
 * the account, party and match context hooks. The play methods reset the match player skin ids
 * before they send or start anything.
 */
#include "match/core/data/MatchingUtils.h"

#include <memory>
#include <stdexcept>

#include "backend/listeners/IQuindleMatchHandler.h"
#include "backend/lobby/QuindleLobbyClient.h"
#include "backend/lobby/messages/MatchMessages.h"
#include "backend/lobby/messages/PartyMessages.h"
#include "backend/utils/ListenerUtils.h"
#include "contracts/account/AccountHooks.h"
#include "contracts/account/MatchAccountHooks.h"
#include "contracts/lobby/LobbyMatchHooks.h"
#include "contracts/lobby/PartyHooks.h"
#include "contracts/match/IRuvoMatchActionListener.h"
#include "contracts/shell/ClientStartupHooks.h"
#include "contracts/tournaments/TournamentContext.h"
#include "engine/core/Log.h"
#include "match/core/LocalPlayManager.h"
#include "match/core/MatchService.h"
#include "match/core/data/ConnectToRemoteServerFlow.h"
#include "match/core/data/MatchContext.h"
#include "match/core/data/MatchTypeData.h"
#include "match/core/data/PartyMatchMessages.h"
#include "match/core/data/TimeoutUtils.h"
#include "shell/reset/AppResetManager.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "shell/ui/GenericPopupManager.h"
#include "shell/ui/LoadingScreen.h"

namespace Ruvo::Infrastructure::Utils {

using Harlo::Quindle::Lobby::QuindleResponseStatus;
using Harlo::Quindle::Lobby::QuindleLobbyClient;
using Harlo::Quindle::Utils::ListenerUtils;
using Services::MatchContext;
namespace Lobby = Harlo::Quindle::Lobby;

namespace {

// With no pop-up available the message goes to the log and onClosed is not called. When it does
// run, it runs after the pop-up has closed.
void ShowPopup(const std::string& title, const std::string& text, const std::function<void()>& onClosed = {}) {
    auto* popup = UI::GenericPopupManager::Popup();
    if (!popup) {
        Engine::Log::Warning("MatchingUtils: no pop-up to show \"" + title + "\": " + text);
        return;
    }
    auto closed = popup->Open(title, text, "OK", false);
    if (onClosed) closed.Done([onClosed] { onClosed(); });
}

// Does nothing when there is no loading screen, so callers need no check of their own.
void ShowMatchLoading(const std::string& matchTypeId, bool isLocalPlay) {
    auto* loading = UI::LoadingScreen::Main();
    if (!loading) return;
    loading->Show(UI::LoadingScreenDisplaySettings::CreateForMatch(matchTypeId, isLocalPlay));
    loading->SetLoadingProgress(0.0f);
    loading->SetLoadingText("Looking for match...");
}

template <class M>
Engine::Promise<Lobby::BaseQuindleLobbyResponse> SendPartyMessage() {
    return std::make_shared<Lobby::SendMessageToPartyRequest<M>>(std::string())->Send();
}

Engine::Promise<Lobby::MatchMakeResponse> SendMatchMake(const std::string& matchType, const nlohmann::json& data) {
    return std::make_shared<Lobby::MatchMakeRequest>(matchType, data)->Send();
}

// The arguments are captured by reference, which holds only while the listeners run inside this
// call.
void RaiseMatchStartApproved(const std::string& matchType, bool isLocalPlay, bool isTournament) {
    ListenerUtils::ExecuteListener<IRuvoMatchActionListener>(
        [&](IRuvoMatchActionListener& l) { l.OnMatchStartApproved(matchType, isLocalPlay, isTournament); });
}

std::string CurrentRuvanId() { return AccountHooks::CurrentRuvanId(); }
std::string CurrentSkinId() { return AccountHooks::GetRuvanCurrentSkinId(AccountHooks::CurrentRuvanId()); }

}  // namespace

// Stays false while tutorial matches are left, even if the content is still loading; after that it
// is true until the content has loaded.
bool MatchingUtils::IsWaitingForRuvanContentToJoinServerMatch() {
    return Match::LocalPlayManager::TutorialMatchesLeft() <= 0 && !ClientStartupHooks::IsRuvanAndWeaponContentLoaded();
}

// Membership is tested first, so equal ids outside a party do not make anyone a leader.
bool MatchingUtils::AmIPartyLeader() {
    return PartyHooks::IsInParty() && PartyHooks::OwnPublicId() == LobbyMatchHooks::PartyLeaderId();
}

// A player without a party passes with no lookup. Missing match type data fails the check and is
// only logged, while a wrong size also shows a pop-up.
bool MatchingUtils::PartySizeCheck() {
    if (!PartyHooks::IsInParty()) return true;
    const Data::MatchTypeData* type = MatchContext::GetLobbySelectedTypeData();
    if (!type) {
        Engine::Log::Error("MatchingUtils: no match type data for " + MatchContext::LobbySelectedMatchTypeId());
        return false;
    }
    return PartySizeCheck(PartyHooks::PartySize(), type->MinPartySize(), type->MaxPartySize());
}

// Both limits are inclusive, and a failure shows a pop-up as a side effect. A party of 3 with
// limits 1 and 2 gets the "1 to 2 members" text; a party of 2 with a maximum of 1 gets the solo
// text.
bool MatchingUtils::PartySizeCheck(int size, int minPartySize, int maxPartySize) {
    if (minPartySize <= size && size <= maxPartySize) return true;
    if (maxPartySize == 1)
        ShowPopup("Solo Match", "You cannot play this match with party members");
    else
        ShowPopup("Invalid party size", "This match requires a party of " + std::to_string(minPartySize) + " to " +
                                            std::to_string(maxPartySize) + " members");
    return false;
}

// Throws when another party member has no Ruvan. Both callers build the metadata before their
// request goes out, so an incomplete party is not queued.
nlohmann::json MatchingUtils::GetMetadataForQueue() {
    const std::string ruvan = CurrentRuvanId();
    nlohmann::json metadata = {{"ruvan", ruvan}, {"skin_id", CurrentSkinId()}};
    if (!PartyHooks::IsInParty()) return metadata;
    // Created as an object so that a party with no listed members is sent as {} and not as null.
    nlohmann::json members = nlohmann::json::object();
    const std::string me = PartyHooks::OwnPublicId();
    for (const PartyMemberInfo& member : PartyHooks::GetPartyMemberDatas()) {
        // The player's own entry comes from the account, so it agrees with the top-level values
        // even if the party's data about this player differs.
        if (member.public_id == me) {
            const std::string skin = CurrentSkinId();
            // An empty skin falls back to the Ruvan id: Ruvan "a" with no skin gives skin_id "a".
            // Other members get the same fallback below.
            members[member.public_id] = {{"ruvan", ruvan}, {"skin_id", skin.empty() ? ruvan : skin}};
            continue;
        }
        const auto memberRuvan = PartyHooks::TryGetMemberRuvanId(member.public_id);
        if (!memberRuvan || memberRuvan->empty())
            throw std::runtime_error("Party member " + member.public_id + " has no Ruvan defined");
        const auto memberSkin = PartyHooks::TryGetMemberSkinId(member.public_id);
        members[member.public_id] = {{"ruvan", *memberRuvan},
                                     {"skin_id", memberSkin && !memberSkin->empty() ? *memberSkin : *memberRuvan}};
    }
    metadata["party_members"] = std::move(members);
    return metadata;
}

// The outcome comes back as a value: a failed request resolves to Error and does not reject.
// Building the metadata can still throw before there is a promise to return.
Engine::Promise<MatchingUtils::PlayNowResponseType> MatchingUtils::PlayNowFromLobby() {
    AccountHooks::ResetMatchPlayerSkinIds();
    Engine::Promise<PlayNowResponseType> result;
    const nlohmann::json metadata = GetMetadataForQueue();
    auto reply = SendMatchMake(MatchContext::LobbySelectedMatchTypeId(), metadata);
    // Started while the matchmaking reply is still pending; the reply decides only what the caller
    // is told.
    ConnectToRemoteServerFlow::Create(false)->Execute();
    reply.Done(
        [result](const Lobby::MatchMakeResponse& response) mutable {
            // Tested first, so that a refusal stays distinct from the general Error result.
            if (response.status == QuindleResponseStatus::STATUS_NOT_ALLOWED) {
                result.Resolve(PlayNowResponseType::NotAllowed);
            } else if (response.status == QuindleResponseStatus::STATUS_TIMEOUT && PartyHooks::IsInParty()) {
                result.Resolve(PlayNowResponseType::Error);
                // After a timeout the rest of the party is told that the start was called off. The
                // empty handler shows that the outcome of this send is ignored. Without a party, a
                // timeout ends in the last branch as a plain Error.
                SendPartyMessage<Match::LeaderCancelledMatchMessage>().OnSettled([](const auto&) {});
            } else {
                result.Resolve(response.status == QuindleResponseStatus::STATUS_SUCCESS ? PlayNowResponseType::Success
                                                                                   : PlayNowResponseType::Error);
            }
        },
        [result](const Engine::Error& error) mutable {
            Engine::Log::Warning("MatchingUtils: matchmake failed: " + Engine::ErrorMessage(error));
            result.Resolve(PlayNowResponseType::Error);
        });
    return result;
}

// Queues the last started match type again, locally or through the lobby. A party leader has to
// pass the party checks first; a player who is not a leader goes straight on.
void MatchingUtils::PerformPlayAgain(bool isLocalPlay) {
    Match::MatchService::SetEnvironment(Match::MatchEnvironment::ClientOnly);
    Helpers::RuvoScenesManager::BlockLobbyUI();
    AccountHooks::ResetMatchPlayerSkinIds();
    MatchAccountHooks::SetIsPlayAgain(true);

    if (AmIPartyLeader()) {
        if (!PartySizeCheck()) {
            ShowPopup("Error", "Your party is too large for this match");
            return;
        }
        if (!LobbyMatchHooks::AreAllOtherMembersReady()) {
            ShowPopup("please wait", "Some players are not ready!");
            return;
        }
        // Sent only after both checks have passed, so members are not told of a start that is then
        // refused.
        SendPartyMessage<Match::LeaderStartedMatchMessage>().OnSettled([](const auto&) {});
    }

    // Read once and reused, so the loading screen, the request and the listener event all name the
    // same match type.
    const std::string matchType = MatchContext::LastStartedMatchTypeId();
    ShowMatchLoading(matchType, isLocalPlay);
    if (isLocalPlay) {
        Match::LocalPlayManager::StartLocalPlay(matchType, TournamentContext::IsTournamentContext(), CurrentRuvanId(),
                                                CurrentSkinId(), 0.0f, std::nullopt, false)
            .OnSettled([](const auto&) {});
        // Local play needs neither matchmaking nor a server connection, so the remote steps below
        // are skipped.
        return;
    }
    TimeoutUtils::RestartUnless(
        [] {
            // A missing loading screen counts as not visible, so the test passes only when a
            // screen exists and is showing.
            auto* loading = UI::LoadingScreen::Main();
            return loading && loading->IsVisible();
        },
        LOADING_SCREEN_WAIT_TIMEOUT, true, "Timeout waiting for loading screen")
        .OnSettled([](const auto&) {});
    // The match type is captured by value because the reply can arrive after this method has
    // returned.
    SendMatchMake(matchType, GetMetadataForQueue()).OnSettled([matchType](const auto&) {
        RaiseMatchStartApproved(matchType, false, TournamentContext::IsTournamentContext());
    });
    ConnectToRemoteServerFlow::Create(false)->Execute();
}

// Only sends the ready message to the party; it queues nothing and opens no connection.
Engine::Promise<void> MatchingUtils::PerformPlayAgainAsParty() {
    AccountHooks::ResetMatchPlayerSkinIds();
    // The reply's value is ignored; a failed send rejects, so the score screen gives its button back.
    return SendPartyMessage<Match::PlayerReadyPlayAgainMessage>().Then([](const Lobby::BaseQuindleLobbyResponse&) {});
}

// Starts a tournament match locally or through the lobby's play_tournament call. On the remote
// path the loading screen, the events and the connection wait for a successful reply.
void MatchingUtils::StartTournamentMatch(const TournamentMatchData& tournamentData,
                                         const std::optional<std::string>& matchTypeId) {
    // Checked before anything else, so a missing id leaves the skin ids, the match context and the
    // overlay untouched.
    if (!matchTypeId) {
        Engine::Log::Error("matchTypeId is null cant play again");
        return;
    }
    AccountHooks::ResetMatchPlayerSkinIds();
    // Has to come before the local branch, which asks the match context for the last started match
    // type.
    MatchContext::SetStartedMatchTypeData(*matchTypeId, true, -1);
    // On the remote path both reply handlers take this overlay down again, so it does not outlast
    // the request.
    Helpers::RuvoScenesManager::ShowOverlayLoader();

    if (tournamentData.IsLocal) {
        Match::LocalPlayManager::StartLocalPlay(MatchContext::LastStartedMatchTypeId(), true, CurrentRuvanId(),
                                                CurrentSkinId(), 0.0f, Helpers::ScenesBundle::AfterTournament, false)
            .OnSettled([](const auto&) {});
        return;
    }
    // Filled by position below and made up of strings only, so the compiler would not notice two
    // swapped members; keep the order in step with the call.
    struct PlayTournamentRequest {
        std::string tournament_id;
        std::string match_type;
        std::string ruvan;
        std::string skin_id;
        QUINDLE_FIELDS(PlayTournamentRequest, tournament_id, match_type, ruvan, skin_id)
    };
    QuindleLobbyClient* lobby = QuindleLobbyClient::Main();
    // A missing lobby client becomes a rejected promise, so it reaches the same error handler as a
    // failed call, which hides the overlay.
    auto reply = lobby ? lobby->Call<Lobby::BaseQuindleLobbyResponse>(
                             "play_tournament",
                             PlayTournamentRequest{tournamentData.Id, *matchTypeId, CurrentRuvanId(), CurrentSkinId()})
                       : Engine::Promise<Lobby::BaseQuindleLobbyResponse>::Rejected("no lobby client");
    // The callbacks work on copies, because the reference parameters may be gone when the reply
    // arrives.
    const std::string type = *matchTypeId;
    reply.Done(
        [tournamentData, type](const Lobby::BaseQuindleLobbyResponse& response) {
            Helpers::RuvoScenesManager::HideOverlayLoader();
            Match::MatchService::SetEnvironment(Match::MatchEnvironment::ClientOnly);
            if (response.status == QuindleResponseStatus::STATUS_SUCCESS) {
                // Shown before the bundle is unloaded, so the screen is covered while those scenes
                // go away.
                ShowMatchLoading(type, false);
                Helpers::RuvoScenesManager::UnloadBundle();
                RaiseMatchStartApproved(type, false, true);
                // The completion check uses the data returned by the hook and not the captured
                // copy, which was taken before this match was counted.
                SendCompletedTournamentEventIfNeeded(
                    TournamentMatchHooks::IncrementPlayedMatchType(tournamentData, type));
                // Here the connection starts only after a success, unlike the lobby path, which
                // starts it right after sending the request.
                ConnectToRemoteServerFlow::Create(true)->Execute();
            } else if (response.status == QuindleResponseStatus::STATUS_NOT_ALLOWED) {
                ShowPopup("Cannot play", "You are already in a match, wait for it to finish");
            } else {
                // Any other status asks for an app reset once the pop-up is closed, while the
                // refusal above leaves the app as it is.
                ShowPopup("Cannot play", "Error: " + Lobby::QuindleResponseStatusText(response.status),
                          [] { Helpers::AppResetManager::RequestReset(); });
            }
        },
        [](const Engine::Error&) {
            Helpers::RuvoScenesManager::HideOverlayLoader();
            ShowPopup("Error", "Failed playing the tournament. Please contact support.");
        });
}

// Expects counts that already include the latest match: 3 of 3 notifies the listeners, while 2 of
// 3 returns without doing anything.
void MatchingUtils::SendCompletedTournamentEventIfNeeded(const TournamentMatchData& tournamentData) {
    if (tournamentData.AllMatchesCount != tournamentData.CompletedMatchesCount) return;
    ListenerUtils::ExecuteListener<ITournamentCompletedListener>(
        [&](ITournamentCompletedListener& l) { l.OnTournamentCompleted(tournamentData.Id); });
}

}  // namespace Ruvo::Infrastructure::Utils
