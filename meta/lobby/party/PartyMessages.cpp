/*
 * Carries out the party messages on both ends: PostSend applies a change on the sender, OnReceive
 * applies it on the other members. Leader orders are checked for channel and sender, while ready
 * changes and nudges require the sender to be a party member. Ready marks live in
 * RuvoPartyDataStore, which is updated before the ready listeners are told. The play-again message
 * also starts a countdown routine that polls those marks each frame, and IsCountdownActive keeps a
 * second one from starting beside it.
 */
#include "meta/lobby/party/PartyMessages.h"

#include <cmath>
#include <optional>
#include <stdexcept>

#include "backend/lobby/party/QuindlePartyStore.h"
#include "backend/utils/ListenerUtils.h"
#include "contracts/lobby/PartyReadyListeners.h"
#include "contracts/matchclient/IScoreScreenPlayAgain.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "foundation/pemrik/CoroutineUtils.h"
#include "foundation/pemrik/TweenUtils.h"
#include "match/core/data/ConnectToRemoteServerFlow.h"
#include "match/core/data/MatchContext.h"
#include "match/core/data/MatchingUtils.h"
#include "meta/lobby/notifications/InGameNotificationManager.h"
#include "meta/lobby/party/RuvoPartyDataStore.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "shell/ui/LoadingScreen.h"

namespace Ruvo::Lobby::Party {
namespace {

using Harlo::Quindle::Lobby::BaseQuindleGenericMessage;
using Harlo::Quindle::Lobby::PartyMemberData;
using Harlo::Quindle::Lobby::QuindleLobbyClient;
using Harlo::Quindle::Lobby::QuindlePartyStore;
using Harlo::Quindle::Utils::ListenerUtils;
using UI::FriendNotifications::InGameNotificationManager;
using UI::FriendNotifications::NotificationType;

constexpr const char* PartyChannel = "party";
constexpr const char* MenuScene = "Menu";

// Throws instead of returning a result, so a receiver that calls this first stops before it has
// changed anything. A missing channel counts as a mismatch.
void CheckChannel(const BaseQuindleGenericMessage& m) {
    if (m.channel.value_or("") != PartyChannel) throw std::runtime_error("Not a party message");
}

// The leader's orders: from anyone else they are logged and dropped (the listeners are not told).
void CheckFromLeader(const BaseQuindleGenericMessage& m) {
    const std::string sender = m.sender_public_id.value_or("");
    const auto& leader = QuindlePartyStore::PartyLeaderId();
    // With no known leader nobody may give orders, so the message is refused as well.
    if (!leader || sender != *leader)
        throw std::runtime_error("Party message \"" + m.GetName() + "\" not from the party leader, ignored: public_id=" +
                                 sender);
}

std::optional<PartyMemberData> PartyMember(const std::string& publicId) {
    PartyMemberData data;
    if (!QuindlePartyStore::TryGetMemberData(publicId, data)) return std::nullopt;
    return data;
}

void TellReady(const std::string& publicId, bool isReady) {
    // Both numbers are read once, so the listeners get the same pair. The count comes from the
    // store, which is why callers set the mark before calling this.
    const int ready = RuvoPartyDataStore::ReadyPlayerCountWithLeader();
    const int size = QuindlePartyStore::PartySize();
    ListenerUtils::ExecuteListener<IPartyReadyListener>([&](IPartyReadyListener& l) {
        if (isReady)
            l.OnPlayerReady(publicId, ready, size);
        else
            l.OnPlayerUnready(publicId, ready, size);
    });
}

// The sender does not receive its own message, so its mark and its listeners are brought up to
// date here.
void OwnReadyPostSend(bool isReady) {
    const std::string own = RuvoPartyDataStore::OwnSessionPublicId();
    RuvoPartyDataStore::SetMemberReady(own, isReady);
    TellReady(own, isReady);
}

// The receive of "player_ready" / "player_unready"; false when the sender is not a member.
bool ReceiveReadyChange(const BaseQuindleGenericMessage& m, bool isReady, const std::string& notMemberLog) {
    const std::string sender = m.sender_public_id.value_or("");
    const auto member = PartyMember(sender);
    if (!member) {
        Engine::Log::Error(notMemberLog + sender);
        return false;
    }
    InGameNotificationManager::Notify(NotificationType::PartyNotification, isReady ? "Ready" : "Unready",
                                      member->name.value_or(""));
    RuvoPartyDataStore::SetMemberReady(sender, isReady);
    TellReady(sender, isReady);
    return true;
}

void DisableScoreScreenPlayAgain() {
    ListenerUtils::ExecuteListener<Match::IScoreScreenPlayAgain>(
        [](Match::IScoreScreenPlayAgain& s) { s.ShowPlayAgainDisabled(); });
}

// Logs a rejected send and nothing more. The name is captured as a bare pointer and must outlive
// the reply, as a string literal does.
void Sent(const char* name, const Engine::Promise<Harlo::Quindle::Lobby::BaseQuindleLobbyResponse>& reply) {
    reply.OnSettled([name](const auto& p) {
        if (p.IsRejected())
            Engine::Log::Warning(std::string("Party message ") + name + " not sent: " + Engine::ErrorMessage(p.GetError()));
    });
}

// Counts down frame by frame until everyone is ready, the time runs out or the menu scene opens.
// Listeners get one start, a tick for each new whole second and one end that says whether everyone
// was ready.
Engine::Routine PlayAgainCountdown() {
    using Msg = PlayerReadyToPlayAgainPartyMessage;
    ListenerUtils::ExecuteListener<IPartyPlayAgainListener>(
        [](IPartyPlayAgainListener& l) { l.OnPlayAgainSequenceStart(); });
    double remaining = Msg::CountdownSeconds;
    // Stays true unless everyone becomes ready, so opening the menu ends the countdown in the same
    // way as running out of time.
    bool timedOut = true;
    int shown = 0;
    std::optional<int> told;
    Msg::IsCountdownActive = true;
    for (;;) {
        if (remaining <= 0 || Helpers::RuvoScenesManager::CurrentOpenedSceneName() == MenuScene) break;
        const int previous = shown;
        remaining -= Engine::Time::DeltaTime();
        // Rounds up, so 9.98 seconds left shows 10 and 8.99 shows 9. The clamp turns an overshoot
        // such as -0.01 into 0.
        shown = std::max(0, static_cast<int>(std::ceil(remaining)));
        // told starts empty, so the first pass ticks whatever the number is. shown starts at 0, so
        // a first frame longer than the whole countdown ticks 0 but raises no banner.
        if (!told || *told != shown) {
            told = shown;
            ListenerUtils::ExecuteListener<IPartyPlayAgainListener>(
                [shown](IPartyPlayAgainListener& l) { l.OnPlayAgainWaitTimeTick(shown); });
        }
        if (shown != previous)
            InGameNotificationManager::Notify(NotificationType::GenericNotification, "Start again",
                                              std::to_string(shown));
        // Checked after the time is taken off, so a party that is complete in the frame that
        // reaches 0 still counts as ready.
        if (RuvoPartyDataStore::IsEveryoneIncludingLeaderReady()) {
            timedOut = false;
            const auto& leader = QuindlePartyStore::PartyLeaderId();
            // Every member runs this countdown, but only the leader starts the new match;
            // otherwise each client would start one.
            if (leader && *leader == RuvoPartyDataStore::OwnSessionPublicId())
                Infrastructure::Utils::MatchingUtils::PerformPlayAgain(false);
            break;
        }
        co_await Engine::NextFrame{};
    }
    // Withdraws this player's ready mark: the message's PostSend clears it here and its receivers
    // clear it on their side.
    if (timedOut) Sent("player_unready", SendPartyMessage<PlayerUnreadyPartyMessage>());
    // Lowered before the end is announced, so a listener that starts another countdown from that
    // call is not turned away.
    Msg::IsCountdownActive = false;
    ListenerUtils::ExecuteListener<IPartyPlayAgainListener>(
        [timedOut](IPartyPlayAgainListener& l) { l.OnPlayAgainSequenceEnd(!timedOut); });
}

[[maybe_unused]] const bool g_resetRegisteredPartyMessages = [] {
    // A countdown cut off by a runtime reset would leave the flag true, and StartCountdownIfIdle
    // would then refuse each later start.
    Engine::Runtime::AddResetHandler("Party play-again countdown",
                                     [] { PlayerReadyToPlayAgainPartyMessage::IsCountdownActive = false; });
    return true;
}();

}  // namespace

// ---- leader_cancelled_match ----

void LeaderCancelledMatchLobbyMessage::OnReceive() {
    CheckChannel(*this);
    CheckFromLeader(*this);
    Helpers::RuvoScenesManager::UnblockLobbyUI(0.0f);
    Helpers::RuvoScenesManager::LoadSceneBundle(Helpers::ScenesBundle::LobbyMenu, 2).Done();
}

// ---- leader_started_match ----

void LeaderStartedMatchLobbyMessage::PostSend() { RuvoPartyDataStore::ClearReadyState(); }

// Sender and receivers both clear the ready marks, so those given for this match do not count
// towards the next.
void LeaderStartedMatchLobbyMessage::OnReceive() {
    CheckChannel(*this);
    CheckFromLeader(*this);
    RuvoPartyDataStore::ClearReadyState();
    RuvoPartyDataStore::MatchStartedByLeader();
    // The callback captures nothing and so does not depend on this message still existing. The
    // selected match type is read when the timer fires, not when the order arrives, and the
    // connection starts even without a loading screen.
    Pemrik::TWeener::TweenUtils::Timer(FollowDelay).Done([] {
        if (auto* loading = UI::LoadingScreen::Main())
            loading->Show(UI::LoadingScreenDisplaySettings::CreateForMatch(
                Infrastructure::Services::MatchContext::LobbySelectedMatchTypeId(), false));
        ConnectToRemoteServerFlow::Create(false)->Execute().Done();
    });
}

// ---- match_type_changed ----

void MatchTypeChangedPartyMessage::OnReceive() {
    CheckChannel(*this);
    CheckFromLeader(*this);
    RuvoPartyDataStore::UpdateMatchType(data);
}

// ---- ruvan_changed ----

void RuvanChangedPartyMessage::OnReceive() {
    // No leader check, since members announce their own character. The entry is chosen by the
    // sender's id, not by anything in data.
    CheckChannel(*this);
    RuvoPartyDataStore::UpdateMemberRuvan(sender_public_id.value_or(""), data);
}

// ---- player_left_score_screen ----

void PlayerLeftScoreScreenPartyMessage::PostSend() {
    // Leaving also withdraws readiness, through a second message whose own hooks clear the mark on
    // both ends.
    DisableScoreScreenPlayAgain();
    Sent("player_unready", SendPartyMessage<PlayerUnreadyPartyMessage>());
}

// Leaves the sender's ready mark alone; the player_unready that the sender posts next takes care
// of it.
void PlayerLeftScoreScreenPartyMessage::OnReceive() { DisableScoreScreenPlayAgain(); }

// ---- player_ready / player_unready ----

void PlayerReadyPartyMessage::PostSend() { OwnReadyPostSend(true); }

bool PlayerReadyPartyMessage::ReceiveReady() {
    return ReceiveReadyChange(*this, true, "Got party message from member not in party: public_id=");
}

void PlayerReadyPartyMessage::OnReceive() { ReceiveReady(); }

void PlayerUnreadyPartyMessage::PostSend() { OwnReadyPostSend(false); }

void PlayerUnreadyPartyMessage::OnReceive() {
    ReceiveReadyChange(*this, false, "Got PlayerUnreadyPartyMessage from member not in party: public_id=");
}

// ---- player_ready_play_again ----

void PlayerReadyToPlayAgainPartyMessage::PostSend() {
    // The mark is set before the countdown starts, so if this player was the last one missing, the
    // first pass already finds everyone ready.
    PlayerReadyPartyMessage::PostSend();
    StartCountdownIfIdle();
}

void PlayerReadyToPlayAgainPartyMessage::OnReceive() {
    // A sender outside the party is logged by ReceiveReady and cannot start the countdown.
    if (ReceiveReady()) StartCountdownIfIdle();
}

void PlayerReadyToPlayAgainPartyMessage::StartCountdownIfIdle() {
    if (IsCountdownActive) {
        Engine::Log::Info("Play-again countdown already running; the ready mark joins it");
        return;
    }
    // Runs as a free routine, not as a member of the message, so it can go on after the message
    // object is gone.
    Pemrik::Utils::CoroutineUtils::RunCoroutine(PlayAgainCountdown());
}

// ---- wants_start ----

void PlayerWantsToStartPartyMessage::OnReceive() {
    const std::string sender = sender_public_id.value_or("");
    const auto member = PartyMember(sender);
    if (!member) {
        Engine::Log::Error("Got PlayerWantsToStartPartyMessage from member not in party: public_id=" + sender);
        return;
    }
    InGameNotificationManager::Notify(NotificationType::GenericNotification, "Nudge!",
                                      member->name.value_or("") + " wants to start!");
    // A nudge also counts as being ready. Only the store is marked; the ready listeners are not
    // called from here.
    RuvoPartyDataStore::SetMemberReady(sender, true);
}

// ---- registration ----

namespace {
template <class M>
void Register() {
    // Removing the type first lets the registration run more than once, as InstallParty and the
    // start-up hook both do.
    QuindleLobbyClient::UnregisterMessage<M>();
    QuindleLobbyClient::RegisterMessage<M>();
}
}  // namespace

// Both callers come through this list, so a type added here is registered at install and at
// start-up alike.
void RegisterPartyMessages() {
    Register<LeaderCancelledMatchLobbyMessage>();
    Register<LeaderStartedMatchLobbyMessage>();
    Register<MatchTypeChangedPartyMessage>();
    Register<RuvanChangedPartyMessage>();
    Register<PlayerLeftScoreScreenPartyMessage>();
    Register<PlayerReadyPartyMessage>();
    Register<PlayerUnreadyPartyMessage>();
    Register<PlayerReadyToPlayAgainPartyMessage>();
    Register<PlayerWantsToStartPartyMessage>();
}

}  // namespace Ruvo::Lobby::Party
