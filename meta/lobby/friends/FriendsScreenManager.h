/*
 * Runs one lobby scene on three kinds of input: scene and component lifecycle calls, the player's
 * buttons and touches, and friend and party events arriving through two listener interfaces. What
 * it shows is held as two vectors of slot handles, one for friends and one for invitations, plus
 * at most one active friend. That state belongs to a single manager object and goes with it. The
 * instance handle and the kept leaderboard are static instead, so scores can be there before a new
 * visit has fetched anything.
 */
#pragma once
// The friends screen (scene "FriendsScreen"): the friends and friendship invitations with their
// online state, stars and rank among friends; party invitations from a friend's row, removing a
// friend from its tooltip, and a friendship invitation by typed public id. The friend list's
// online states are asked again at most every 20 s of game time, for at most 60 friends.
#include <optional>
#include <string>
#include <vector>

#include "backend/listeners/IQuindleFriendEventHandler.h"
#include "backend/listeners/IQuindlePartyEventHandler.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Handle.h"
#include "foundation/game/ui/UiAnimations.h"
#include "engine/core/Object.h"
#include "engine/core/Promise.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "meta/lobby/friends/FriendSlots.h"
#include "meta/lobby/friends/FriendsLeaderboardRequest.h"
#include "shell/scenes/RuvoSingleSceneManager.h"
#include "shell/ui/progress/BadgeUI.h"

namespace Ruvo::ScreenManagers {

// The scene's manager is itself the listener for friend and party events, so event handlers work
// directly on the slot lists below. Handlers and lifecycle calls share those lists, and a change
// to one must keep the other in step.
class FriendsScreenManager : public Helpers::RuvoSingleSceneManager,
                             public Harlo::Quindle::Lobby::IQuindleFriendEventHandler,
                             public Harlo::Quindle::Lobby::IQuindlePartyEventHandler {
public:
    using FriendData = UI::FriendData;
    // Seconds of game time, measured against _lastOnlineStatusFetch. With a last fetch at 100.0
    // the window runs to 120.0, so a request at 110.0 still falls inside it.
    static constexpr double ONLINE_STATUS_RECACHE_TIME = 20.0;
    static constexpr size_t RECACHE_ONLINE_STATUS_FRIEND_COUNT = 60;
    static constexpr const char* SCENE_NAME = "FriendsScreen";

    // These fields are public so that whatever builds the scene can fill them in. A handle that
    // was not set, or whose object is gone, gives null from Get(), so test the result before using
    // it.
    Engine::Handle<Engine::UI::Button> _homeButton, _backButton, _inviteButton, _removeFriendButton;
    Engine::Handle<Ruvo::UI::BadgeUI> _invitesCounter;
    Engine::Handle<Engine::UI::InputField> _inviteFriendInputField;
    Engine::Handle<Engine::GameObject> _friendsSlotsContainer;
    std::string _friendSlotTemplate;  // a template whose root carries a FriendSlot
    Engine::Handle<Engine::GameObject> _invitesSlotsContainer;
    std::string _inviteSlotTemplate;  // a template whose root carries a FriendInviteSlot
    Engine::Handle<Ruvo::Utils::UiAnimations> _friendTooltip;
    Engine::Audio::AudioClipPtr _closeFriendTooltip;
    Engine::Handle<Engine::UI::Text> _myStars, _playerAccountIdDisplayText;

    // Null while no manager is alive, so callers have to check the result each time instead of
    // keeping the pointer.
    static FriendsScreenManager* Instance() { return _instance.Get(); }
    // The promise reports completion only and carries no manager; take that from Instance()
    // afterwards.
    static Engine::Promise<void> Load();
    // The leaderboard kept across visits (none until fetched).
    static const std::optional<std::vector<Lobby::Leaderboards::LeaderboardItemData>>& CachedLeaderboard() {
        // An empty optional means nothing was stored yet, while an empty vector means a stored
        // leaderboard without rows. The result is a reference to the static itself, so references
        // to its items do not survive the next SetCachedLeaderboard.
        return _cachedLeaderboard;
    }
    // Replaces the kept leaderboard (best first), as a reply of the backend would.
    static void SetCachedLeaderboard(std::vector<Lobby::Leaderboards::LeaderboardItemData> items) {
        // Stores the items in the order given, without sorting or checking it, so the caller must
        // pass the best first. Nothing is redrawn by this call alone.
        _cachedLeaderboard = std::move(items);
    }
    static void ResetStaticState();

    std::string SceneName() const override { return SCENE_NAME; }
    void OnSceneActivated() override;
    void OnSceneDeactivatedOrUnloaded() override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The inviter's row again, after this player joined the inviter's party.
    void OnPartyInviteAccepted(const std::string& inviterId);

    void FetchFriendScores(bool forceRecache);
    void RefreshLists();
    void OnInviteClicked();
    void OnRemoveClicked();
    void TryCloseTooltip();

    // A live view of the member, not a copy: adding or removing slots can invalidate iterators
    // held by the caller, and single handles may already give null.
    const std::vector<Engine::Handle<UI::FriendSlot>>& FriendSlots() const { return _friendSlots; }
    const std::vector<Engine::Handle<UI::FriendInviteSlot>>& InviteSlots() const { return _invitesSlots; }
    const std::optional<FriendData>& ActiveFriendData() const { return _activeFriendData; }

    // IQuindleFriendEventHandler
    void OnFriendInviteReceived(const Harlo::Quindle::Lobby::FriendInviteReceivedEvent& evnt) override;
    void OnFriendInviteAccepted(const Harlo::Quindle::Lobby::FriendInviteAcceptedEvent& evnt) override;
    void OnFriendStatusChanged(const Harlo::Quindle::Lobby::FriendStatusChangedEvent& evnt,
                               Harlo::Quindle::Lobby::FriendStatus previousStatus) override;
    void OnFriendRemoved(const Harlo::Quindle::Lobby::FriendRemovedEvent& evnt,
                         const Harlo::Quindle::Lobby::FriendItem& friendItem) override;
    void OnFriendsListReceived(const std::vector<Harlo::Quindle::Lobby::FriendItem>& friends) override;
    void OnFriendInviteSent(const Harlo::Quindle::Lobby::DirectFriendInviteLobbyResponse&) override {}

    // IQuindlePartyEventHandler
    void OnPartyInviteDeclined(const Harlo::Quindle::Lobby::PartyInviteDeclinedLobbyEvent& evt) override;
    void OnPartyInviteReceived(const Harlo::Quindle::Lobby::PartyInviteReceivedLobbyEvent&) override {}
    void OnPartyMemberJoined(const Harlo::Quindle::Lobby::PartyMemberJoinedLobbyEvent& evt) override;
    void OnPartyMemberLeft(const Harlo::Quindle::Lobby::PartyMemberLeftLobbyEvent& evt) override;
    // A separate overload from the one taking an inviter id. The backend's reply is ignored here,
    // and the row is brought up to date through the id version.
    void OnPartyInviteAccepted(const Harlo::Quindle::Lobby::AcceptPartyInviteLobbyResponse&) override {}

private:
    void ApplyScores();
    void FillLists();
    void UpdateInvitesBadge();
    UI::FriendSlot* AddFriendSlot(const Harlo::Quindle::Lobby::FriendItem& item);
    UI::FriendInviteSlot* AddInviteSlot(const Harlo::Quindle::Lobby::FriendItem& item);
    void RemoveSlotLocally(const FriendData& data);
    void InvitationAcceptedLocally(const FriendData& data);
    void ShowTooltip(const FriendData& data);
    UI::FriendSlot* FindFriendSlot(const std::string& id) const;
    bool ReinitializeSlot(const std::string& id);
    void ClearLists();

    static inline Engine::Handle<FriendsScreenManager> _instance;
    // Static, so it outlives the manager object, and data of one session stays until it is
    // replaced or reset.
    static inline std::optional<std::vector<Lobby::Leaderboards::LeaderboardItemData>> _cachedLeaderboard;

    std::vector<Engine::Handle<UI::FriendSlot>> _friendSlots;
    std::vector<Engine::Handle<UI::FriendInviteSlot>> _invitesSlots;
    // Held by value, so it does not follow later changes to the slot or friend item it was taken
    // from.
    std::optional<FriendData> _activeFriendData;
    bool _isFriendTooltipJustOpened = false;
    double _lastOnlineStatusFetch = 0;
    bool _touchSubscribed = false;
    // Meaningful only together with _touchSubscribed; the initial 0 is not by itself a sign that
    // no listener exists.
    uint64_t _touchListener = 0;
    // Pairing button and listener id lets this manager take off its own listeners and leave others
    // in place. The button pointers are raw and cannot tell when a button is gone, so entries must
    // not be used after their button is destroyed.
    std::vector<std::pair<Engine::UI::Button*, Engine::UI::ListenerId>> _bound;
};

}  // namespace Ruvo::ScreenManagers
