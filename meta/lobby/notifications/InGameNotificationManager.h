#pragma once
// The one persistent owner of the in-game banners over every screen: friend and party news it
// hears itself, and short messages other screens send through Notify. Generic banners are
// copies of the generic view (made from its template), each pushing the previous one out; a
// friend or party banner replaces the one of its type on screen. Client only: on the dedicated
// server, or as a second copy, the manager destroys its own object.
#include <map>
#include <string>
#include <vector>

#include "backend/listeners/IQuindleFriendEventHandler.h"
#include "backend/listeners/IQuindlePartyEventHandler.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "meta/lobby/notifications/NotificationView.h"

namespace Ruvo::UI::FriendNotifications {

class InGameNotificationManager : public Engine::Component,
                                  public Harlo::Quindle::Lobby::IQuindleFriendEventHandler,
                                  public Harlo::Quindle::Lobby::IQuindlePartyEventHandler {
public:
    static constexpr const char* NOT_ENOUGH_RUVO_COINS_MESSAGE = "Keep playing to earn more ruvo coins!";
    static constexpr const char* NOT_ENOUGH_GEMS_MESSAGE = "Not Enough Gems";

    struct NotificationViewByType {
        NotificationType Type = NotificationType::GenericNotification;
        Engine::Handle<NotificationView> View;
    };
    std::vector<NotificationViewByType> _notificationViewsByType;
    // The template (SceneManager::RegisterTemplate) each generic banner is made from; its object
    // carries a NotificationView. Empty: the generic view itself is shown.
    std::string _genericViewTemplate;

    // Before a manager has started this logs a warning and shows nothing.
    static void Notify(NotificationType notificationType, const std::string& title, const std::string& message);
    static InGameNotificationManager* Instance() { return _instance; }
    NotificationView* LastNotificationView() const { return _lastNotificationView.Get(); }

    void Start() override;
    void OnDestroy() override;
    static void ResetForNewRuntime() { _instance = nullptr; }

    void OnFriendInviteReceived(const Harlo::Quindle::Lobby::FriendInviteReceivedEvent& evnt) override;
    void OnFriendInviteAccepted(const Harlo::Quindle::Lobby::FriendInviteAcceptedEvent& evnt) override;
    void OnFriendStatusChanged(const Harlo::Quindle::Lobby::FriendStatusChangedEvent& evnt,
                               Harlo::Quindle::Lobby::FriendStatus previousStatus) override;
    void OnFriendRemoved(const Harlo::Quindle::Lobby::FriendRemovedEvent&, const Harlo::Quindle::Lobby::FriendItem&) override {}
    void OnFriendsListReceived(const std::vector<Harlo::Quindle::Lobby::FriendItem>&) override {}
    void OnFriendInviteSent(const Harlo::Quindle::Lobby::DirectFriendInviteLobbyResponse&) override {}
    void OnPartyInviteDeclined(const Harlo::Quindle::Lobby::PartyInviteDeclinedLobbyEvent& evt) override;
    void OnPartyInviteReceived(const Harlo::Quindle::Lobby::PartyInviteReceivedLobbyEvent& evt) override;
    void OnPartyMemberJoined(const Harlo::Quindle::Lobby::PartyMemberJoinedLobbyEvent&) override {}
    void OnPartyMemberLeft(const Harlo::Quindle::Lobby::PartyMemberLeftLobbyEvent& evt) override;
    void OnPartyInviteAccepted(const Harlo::Quindle::Lobby::AcceptPartyInviteLobbyResponse&) override {}

private:
    void Show(NotificationType type, const std::string& title, const std::string& message);
    static inline InGameNotificationManager* _instance = nullptr;
    bool _live = false;
    std::map<NotificationType, Engine::Handle<NotificationView>> _notificationViewsByTypeDictionary;
    Engine::Handle<NotificationView> _lastNotificationView;
};

}  // namespace Ruvo::UI::FriendNotifications
