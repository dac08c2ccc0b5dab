/*
 * Turns friend events, party events and Notify calls into banners, with Show as the single path
 * that picks the view. Start has to run first: it claims the static instance, builds the map from
 * type to view and hides the views. Show then either reuses the view of the type or, for generic
 * banners with a template, makes a fresh copy and sends the previous one away. OnDestroy gives the
 * instance up again.
 */
#include "meta/lobby/notifications/InGameNotificationManager.h"

#include "backend/lobby/friends/QuindleFriends.h"
#include "backend/lobby/party/FriendEvents.h"
#include "backend/lobby/party/PartyEvents.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "foundation/game/ProcessRole.h"

namespace Ruvo::UI::FriendNotifications {
namespace {
[[maybe_unused]] const bool g_resetRegisteredInGameNotificationManager = [] {
    Engine::Runtime::AddResetHandler("In-game notifications", [] { InGameNotificationManager::ResetForNewRuntime(); });
    return true;
}();
}  // namespace

using namespace Harlo::Quindle::Lobby;

void InGameNotificationManager::Start() {
    // A second manager returns before touching _instance, so the first one stays in charge.
    if (_instance || ProcessRole::IsDedicatedServer()) {
        Engine::Log::Info("Destroying NotificationManagerCanvas");
        Engine::Destroy(&GetGameObject());
        return;
    }
    _instance = this;
    _live = true;
    // A type listed twice keeps its last view: with two FriendNotification entries the second is
    // the one shown, though the loop below hides both.
    for (const auto& entry : _notificationViewsByType) _notificationViewsByTypeDictionary[entry.Type] = entry.View;
    for (size_t j = 0; j < _notificationViewsByType.size(); ++j) {
        // A missing view is only logged, and the other types keep working. Show later treats that
        // type as having no view.
        if (auto* view = _notificationViewsByType[j].View.Get())
            view->HideImmediately();
        else
            Engine::Log::Error("NotificationView at position" + std::to_string(j) + " is null. please populate");
    }
    // Without this, the next scene change could take the banners and the instance with it.
    Engine::SceneManager::DontDestroyOnLoad(&GetGameObject());
    Engine::Log::Info("InGameNotificationManager: ready with " + std::to_string(_notificationViewsByType.size()) +
                      " views");
}

void InGameNotificationManager::OnDestroy() {
    // A duplicate destroyed by Start also ends up here, and without the comparison it would clear
    // the pointer to the working manager.
    if (_instance == this) _instance = nullptr;
}

void InGameNotificationManager::Notify(NotificationType notificationType, const std::string& title,
                                       const std::string& message) {
    // Messages sent too early are dropped, not queued for later.
    if (!_instance) {
        Engine::Log::Warning("No in-game notification manager yet, not shown: " + title);
        return;
    }
    _instance->Show(notificationType, title, message);
}

void InGameNotificationManager::Show(NotificationType type, const std::string& title, const std::string& message) {
    auto it = _notificationViewsByTypeDictionary.find(type);
    NotificationView* view = it == _notificationViewsByTypeDictionary.end() ? nullptr : it->second.Get();
    // Needed for templated banners as well, since the copy takes its place from this view. A
    // generic banner without a registered view is therefore not shown even if the template exists.
    if (!view) {
        Engine::Log::Error(std::string("No view for NotificationType ") + NotificationTypeName(type));
        return;
    }
    if (type != NotificationType::GenericNotification || _genericViewTemplate.empty()) {
        view->Show(title, message, type);
        return;
    }
    auto* copyObject = Engine::SceneManager::Instantiate(_genericViewTemplate, &GetGameObject());
    auto* copy = copyObject ? copyObject->GetComponent<NotificationView>() : nullptr;
    if (!copy) {
        Engine::Log::Error("The generic notification template " + _genericViewTemplate + " makes no NotificationView");
        // The object was created but has no usable view, so it is removed here instead of staying
        // under the manager.
        if (copyObject) Engine::Destroy(copyObject);
        return;
    }
    copyObject->GetTransform().SetPosition(view->GetTransform().Position());
    copyObject->GetTransform().SetRotation(view->GetTransform().Rotation());
    copy->Show(title, message, type);
    // Only the latest copy is tracked. An earlier one may have finished and be waiting for
    // destruction while its handle still resolves, so it is left alone then.
    if (auto* previous = _lastNotificationView.Get(); previous && !previous->GetGameObject().IsDestroyRequested())
        previous->AnimateOut();
    _lastNotificationView = copy;
}

void InGameNotificationManager::OnFriendInviteReceived(const FriendInviteReceivedEvent& evnt) {
    Show(NotificationType::FriendNotification, "New friend Invite", evnt.account.name.value_or(""));
}

void InGameNotificationManager::OnFriendInviteAccepted(const FriendInviteAcceptedEvent& evnt) {
    Show(NotificationType::FriendNotification, "Invite accepted by", evnt.account.name.value_or(""));
}

void InGameNotificationManager::OnFriendStatusChanged(const FriendStatusChangedEvent& evnt, FriendStatus previousStatus) {
    // Only leaving Offline is news. A change between two other states, or a change to Offline,
    // gives no banner.
    if (previousStatus != FriendStatus::Offline || evnt.status == FriendStatus::Offline) return;
    const std::string id = evnt.id.value_or("");
    std::string name;
    // The event carries just an id, so the name comes from the friend list. An id not on that list
    // still gets a banner, with an empty name.
    if (Harlo::Quindle::Friends::QuindleFriends::HasFriend(id))
        name = Harlo::Quindle::Friends::QuindleFriends::GetItem(id).friend_.name.value_or("");
    Show(NotificationType::FriendNotification, "Friend online", name);
}

void InGameNotificationManager::OnPartyInviteReceived(const PartyInviteReceivedLobbyEvent& evt) {
    // Party news goes out as FriendNotification, so it shares one view with friend news and the
    // newer message takes over.
    Show(NotificationType::FriendNotification, "New party Invite", evt.inviter_data.name.value_or(""));
}

void InGameNotificationManager::OnPartyInviteDeclined(const PartyInviteDeclinedLobbyEvent& evt) {
    Show(NotificationType::FriendNotification, "Invite declined", evt.member.name.value_or(""));
}

void InGameNotificationManager::OnPartyMemberLeft(const PartyMemberLeftLobbyEvent& evt) {
    Show(NotificationType::FriendNotification, "Left the party", evt.MemberData.name.value_or(""));
}

}  // namespace Ruvo::UI::FriendNotifications
