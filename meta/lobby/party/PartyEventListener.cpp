/*
 * Turns party events from the backend into questions for the player and replies to the lobby.
 * OnPartyInviteReceived only queues; MainLoop takes one invitation at a time and waits for the
 * promise of HandleNextInvite, which ends in Accept or Decline. These promises resolve on a failed
 * request too, because one left pending would hold up the queue. CreatePersistent, Start and
 * OnDestroy share _instance and _made to keep a single live listener, and callbacks that may run
 * after its destruction reach it through a handle.
 */
#include "meta/lobby/party/PartyEventListener.h"

#include <memory>

#include "backend/lobby/friends/QuindleFriends.h"
#include "backend/lobby/party/PartyRequests.h"
#include "backend/lobby/party/QuindlePartyStore.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "foundation/game/ProcessRole.h"
#include "match/core/LocalPlayManager.h"
#include "match/core/MatchService.h"
#include "meta/account/PlayerData.h"
#include "meta/lobby/friends/FriendsScreenManager.h"
#include "meta/lobby/notifications/InGameNotificationManager.h"
#include "meta/lobby/party/PartyMessages.h"
#include "meta/lobby/party/RuvoPartyDataStore.h"
#include "meta/lobby/party/TeamInvitePopup.h"
#include "shell/bootstrap/Bootstrap.h"
#include "shell/ui/GenericPopupManager.h"

namespace Ruvo::Lobby::Party {
namespace {

using namespace Harlo::Quindle::Lobby;
using Harlo::Quindle::Friends::QuindleFriends;
using UI::FriendNotifications::InGameNotificationManager;
using UI::FriendNotifications::NotificationType;

// Evaluated during static initialization for its side effect alone: the handler clears the static
// pointers, which would otherwise carry over into the next runtime.
[[maybe_unused]] const bool g_resetRegisteredPartyEventListener = [] {
    Engine::Runtime::AddResetHandler("Party event listener", [] { PartyEventListener::ResetForNewRuntime(); });
    return true;
}();

// The inviter as the friend list knows it, else as the invitation describes it.
FriendItem Inviter(const PartyInviteReceivedLobbyEvent& evt) {
    const std::string id = evt.inviter_data.public_id.value_or("");
    if (QuindleFriends::HasFriend(id)) return QuindleFriends::GetItem(id);
    FriendItem item;
    item.friend_.public_id = evt.inviter_data.public_id;
    item.friend_.name = evt.inviter_data.name;
    return item;
}

void ShowOwnRuvan() {
    // The empty handler ignores the outcome, so a failed send is not reported here.
    SendPartyMessage<RuvanChangedPartyMessage>(::PlayerData::CurrentRuvanSkinOrRuvanId()).OnSettled([](const auto&) {});
}

// The shared message pop-up; resolves when it closes (at once when there is none).
Engine::Promise<void> ShowPopup(const std::string& title, const std::string& text) {
    auto* popup = UI::GenericPopupManager::Popup();
    if (!popup) {
        Engine::Log::Warning("PartyEventListener: no pop-up to show \"" + title + "\": " + text);
        // Resolved, not pending, so a caller that declines after the pop-up still gets to do so
        // without one.
        return Engine::Promise<void>::Resolved();
    }
    return popup->Open(title, text, "OK", false);
}

}  // namespace

PartyEventListener* PartyEventListener::CreatePersistent() {
    // _instance is set only in Start, so a second call before then finds the first listener
    // through _made.
    if (_instance) return _instance;
    if (auto* made = _made.Get()) return made;
    auto* object = Engine::GameObject::Create("PartyEventListener");
    Engine::SceneManager::DontDestroyOnLoad(object);
    auto* listener = object->AddComponent<PartyEventListener>();
    _made = Engine::Handle<PartyEventListener>(listener);
    return listener;
}

void PartyEventListener::Start() {
    if (ProcessRole::IsDedicatedServer()) {
        Engine::Log::Info("Destroying PartyEventListener");
        Engine::Destroy(&GetGameObject());
        return;
    }
    // The first listener to start wins; a later copy removes its whole object and starts no loop.
    if (_instance && _instance != this) {
        Engine::Destroy(&GetGameObject());
        return;
    }
    // Repeats what CreatePersistent did, which covers a listener that was created another way.
    Engine::SceneManager::DontDestroyOnLoad(&GetGameObject());
    _instance = this;
    StartRoutine(MainLoop());
}

void PartyEventListener::OnDestroy() {
    // A surplus copy being destroyed must not clear the pointer to the live listener.
    if (_instance == this) _instance = nullptr;
}

Engine::Routine PartyEventListener::MainLoop() {
    // Ends by itself once OnDestroy or ResetForNewRuntime has cleared _instance.
    while (_instance == this) {
        // Invitations that arrive during start-up stay queued until the flow is complete.
        if (!_inviteQueue.empty() && Bootstrap::StartupFlowComplete()) {
            const Engine::Promise<void> handled = HandleNextInvite();
            while (handled.IsPending()) co_await Engine::NextFrame{};
        }
        co_await Engine::NextFrame{};
    }
}

Engine::Promise<void> PartyEventListener::HandleNextInvite() {
    // Copied and removed before the player answers, because Accept may clear the queue while this
    // invitation is still being handled.
    const InviteEvent evt = _inviteQueue.front();
    _inviteQueue.pop_front();
    Engine::Handle<PartyEventListener> self(this);
    if (Match::LocalPlayManager::DidCompleteTutorialMatches()) {
        auto* popup = dynamic_cast<UI::TeamInvitePopup*>(UI::GenericPopupManager::TeamInvitePopup());
        if (!popup) {
            Engine::Log::Warning("PartyEventListener: no invite pop-up, invitation declined");
            return Decline(evt);
        }
        // Stands for the whole exchange: it resolves when the reply to the lobby has settled, not
        // when the pop-up closes.
        Engine::Promise<void> done;
        popup->Open(Inviter(evt)).Done([self, evt, done](bool accepted) mutable {
            auto* listener = self.Get();
            auto handled = listener ? listener->HandlePendingInviteFromPopup(evt, accepted)
                                    : Engine::Promise<void>::Resolved();
            handled.OnSettled([done](const auto&) mutable { done.Resolve(); });
        });
        return done;
    }
    // In a match the banner does not wait for the player, so the decline goes out at once;
    // otherwise it is sent after the pop-up closes.
    if (Match::MatchService::IsInMatch()) {
        InGameNotificationManager::Notify(NotificationType::GenericNotification, "", "A friend has invited you to play");
        return Decline(evt);
    }
    Engine::Promise<void> done;
    ShowPopup("Oops...", "A friend has invited you to play. Complete " +
                             std::to_string(Match::LocalPlayManager::TutorialMatchesLeft()) +
                             " more matches to join your friends")
        .Done([self, evt, done]() mutable {
            auto* listener = self.Get();
            auto declined = listener ? listener->Decline(evt) : Engine::Promise<void>::Resolved();
            declined.OnSettled([done](const auto&) mutable { done.Resolve(); });
        });
    return done;
}

Engine::Promise<void> PartyEventListener::HandlePendingInviteFromPopup(const InviteEvent& evt, bool didAccept) {
    return didAccept ? Accept(evt) : Decline(evt);
}

Engine::Promise<void> PartyEventListener::Accept(const InviteEvent& evt) {
    Engine::Promise<void> done;
    Engine::Handle<PartyEventListener> self(this);
    std::make_shared<AcceptPartyInviteRequest>(evt.invite_id.value_or(""))
        ->Send()
        .Then(
            [self, done, inviterId = evt.inviter_data.public_id.value_or("")](const AcceptPartyInviteLobbyResponse& reply) mutable {
                // A reply can arrive and still refuse the request; this branch leaves the queue
                // alone, so the next invitation is asked about as usual.
                if (reply.status != QuindleResponseStatus::STATUS_SUCCESS) {
                    ShowPopup("Cannot accept", reply.status == QuindleResponseStatus::STATUS_NOT_ALLOWED
                                                   ? "Party is full"
                                                   : "There was a problem accepting the invite")
                        .Done();
                    done.Resolve();
                    return;
                }
                // Joining settles the waiting invitations as well. With A being handled and B and
                // C queued, accepting A empties both the backend store and this queue, so the
                // player is not asked about B and C.
                QuindlePartyStore::ClearInvites();
                if (auto* listener = self.Get()) listener->_inviteQueue.clear();
                ShowOwnRuvan();
                if (auto* friends = ScreenManagers::FriendsScreenManager::Instance()) friends->OnPartyInviteAccepted(inviterId);
                done.Resolve();
            },
            [done](const Engine::Error& error) mutable {
                Engine::Log::Warning("PartyEventListener: accepting the invitation failed: " + Engine::ErrorMessage(error));
                ShowPopup("Cannot accept", "There was a problem accepting the invite").Done();
                done.Resolve();
            });
    return done;
}

Engine::Promise<void> PartyEventListener::Decline(const InviteEvent& evt) {
    Engine::Promise<void> done;
    // OnSettled covers success and failure alike, so a decline that could not be delivered does
    // not stall MainLoop.
    std::make_shared<DeclinePartyInviteRequest>(evt.invite_id.value_or(""))->Send().OnSettled([done](const auto&) mutable {
        done.Resolve();
    });
    return done;
}

void PartyEventListener::OnPartyInviteReceived(const InviteEvent& evt) { _inviteQueue.push_back(evt); }

void PartyEventListener::OnPartyMemberJoined(const PartyMemberJoinedLobbyEvent&) { ShowOwnRuvan(); }

void PartyEventListener::OnPartyMemberLeft(const PartyMemberLeftLobbyEvent&) {
    // A member leaving a party that goes on changes nothing here; the marks are dropped only once
    // this player is in no party.
    if (!QuindlePartyStore::IsInParty()) RuvoPartyDataStore::ClearReadyState();
}

}  // namespace Ruvo::Lobby::Party
