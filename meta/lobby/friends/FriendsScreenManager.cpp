/*
 * Runs the friends screen: it builds rows for friends and invitations, orders them, and keeps them
 * in step with backend events. The friend store supplies the entries and a cached leaderboard
 * supplies stars and ranks. Most changes go through RefreshLists, which destroys the rows and
 * builds them anew, while smaller ones remove, add or initialise a single row. The cache is static
 * and outlasts a screen, so asynchronous replies can fill it even when their screen has gone. A
 * tooltip with its own small state serves the selected friend.
 */
#include "meta/lobby/friends/FriendsScreenManager.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "backend/Quindle.h"
#include "backend/http/QuindleClient.h"
#include "backend/http/QuindleEndpoint.h"
#include "backend/lobby/QuindleLobbyClient.h"
#include "backend/lobby/QuindleResponseStatus.h"
#include "backend/lobby/friends/FriendRequests.h"
#include "backend/lobby/friends/QuindleFriends.h"
#include "backend/lobby/party/FriendEvents.h"
#include "backend/lobby/party/PartyEvents.h"
#include "contracts/lobby/LobbySocialHooks.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "foundation/game/sound/SoundManager.h"
#include "match/client/input/UserTouchManager.h"
#include "meta/account/AccountManager.h"
#include "meta/account/ClientServices.h"
#include "shell/reset/AppResetManager.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "shell/ui/GenericPopupManager.h"

namespace Ruvo::ScreenManagers {
namespace {

using namespace Harlo::Quindle::Lobby;
using Harlo::Quindle::Friends::QuindleFriends;
using Lobby::Leaderboards::FriendsLeaderboardRequest;
using Lobby::Leaderboards::FriendsLeaderboardResponse;
using UI::FriendInviteSlot;
using UI::FriendSlot;

// The initialiser registers the reset handler before main code uses the screen; the variable
// itself carries no information.
[[maybe_unused]] const bool g_resetRegisteredFriendsScreenManager = [] {
    Engine::Runtime::AddResetHandler("FriendsScreenManager", [] { FriendsScreenManager::ResetStaticState(); });
    return true;
}();

void ErrorPopup(const std::string& text) {
    if (auto* popup = Ruvo::UI::GenericPopupManager::Popup()) popup->Open("ERROR", text, "OK", false).Done();
    else Engine::Log::Warning("FriendsScreenManager: no pop-up to show: " + text);
}

// Converts a stored entry to what a row needs; a missing name becomes an empty string.
FriendsScreenManager::FriendData DataOf(const FriendItem& item) {
    return {item.friend_.name.value_or(""), item.PublicId(), item.type, item.status};
}

// Without an account manager a default account is returned, so the callers can read fields without
// a check.
Account::RuvoAccount FriendsCurrentAccount() {
    auto* manager = Account::ClientServices::AccountManager();
    return manager ? manager->Account() : Account::RuvoAccount{};
}

std::string OwnPublicId() {
    auto* client = Harlo::Quindle::Quindle::Client();
    return client ? client->Session().PublicId.value_or("") : std::string();
}

}  // namespace

// These two statics outlive a screen object, so a new runtime would otherwise start with the
// previous one's scores.
void FriendsScreenManager::ResetStaticState() {
    _instance = {};
    _cachedLeaderboard.reset();
}

Engine::Promise<void> FriendsScreenManager::Load() { return Helpers::RuvoScenesManager::ActivateScene(SCENE_NAME); }

void FriendsScreenManager::Awake() { _instance = Engine::Handle<FriendsScreenManager>(this); }

void FriendsScreenManager::Start() {
    auto bind = [this](const Engine::Handle<Engine::UI::Button>& handle, std::function<void()> action) {
        // The listener id is kept beside its button, since OnDestroy needs both to detach it. An
        // empty handle is skipped and that button simply stays without an action.
        if (auto* b = handle.Get()) _bound.emplace_back(b, b->OnClick().AddListener(std::move(action)));
    };
    bind(_homeButton, [] { Helpers::RuvoScenesManager::ActivateScene("Menu").Done(); });
    bind(_backButton, [] { Helpers::RuvoScenesManager::ActivateScene("Menu").Done(); });
    bind(_inviteButton, [this] { OnInviteClicked(); });
    bind(_removeFriendButton, [this] { OnRemoveClicked(); });
    if (auto* field = _inviteFriendInputField.Get())
        field->OnSelectEvent().AddListener([](const std::string&) {
            if (auto* reset = Helpers::AppResetManager::Instance()) reset->KeyboardActivated();
        });
    // Hidden at once, without the closing animation, so the tooltip is not seen when the screen
    // first appears.
    if (auto* tooltip = _friendTooltip.Get()) tooltip->HideScaleImmediate();
}

void FriendsScreenManager::OnDestroy() {
    for (auto& [button, id] : _bound) button->OnClick().RemoveListener(id);
    _bound.clear();
    // Deactivation may already have unsubscribed; the flag keeps the removal to one time.
    if (_touchSubscribed) Match::UserTouchManager::OnTouchEnded().Remove(_touchListener);
    _touchSubscribed = false;
    // Cleared only if it still points here, so a screen whose Awake has since run keeps its place.
    if (_instance.Get() == this) _instance = {};
}

void FriendsScreenManager::OnSceneActivated() {
    // The scene can be activated repeatedly; the flag prevents a second subscription, with which
    // one touch would call TryCloseTooltip twice.
    if (!_touchSubscribed) {
        Engine::Handle<FriendsScreenManager> self(this);
        _touchListener = Match::UserTouchManager::OnTouchEnded().Add([self] {
            if (auto* screen = self.Get()) screen->TryCloseTooltip();
        });
        _touchSubscribed = true;
    }
    // With a filled cache the rows built by RefreshLists already carry scores. Without one the
    // list first appears with zero stars, and the leaderboard reply draws it again.
    FetchFriendScores(false);
    RefreshLists();
}

void FriendsScreenManager::OnSceneDeactivatedOrUnloaded() {
    if (_touchSubscribed) Match::UserTouchManager::OnTouchEnded().Remove(_touchListener);
    _touchSubscribed = false;
}

// Uses the cache when there is one and otherwise asks the backend. Forcing empties the cache
// before the request, so if the request fails there are no scores until a later fetch succeeds.
void FriendsScreenManager::FetchFriendScores(bool forceRecache) {
    if (forceRecache) _cachedLeaderboard.reset();
    if (_cachedLeaderboard) {
        ApplyScores();
        return;
    }
    auto* client = Harlo::Quindle::Quindle::Client();
    if (!client) {
        Engine::Log::Warning("FriendsScreenManager: no backend client for the friends leaderboard");
        return;
    }
    auto endpoint = std::make_shared<Harlo::Quindle::Core::QuindleAuthenticatedEndpoint>(client);
    Engine::Handle<FriendsScreenManager> self(this);
    endpoint->Call<FriendsLeaderboardResponse>(std::make_shared<FriendsLeaderboardRequest>())
        .Then(
            [self, endpoint](const std::shared_ptr<FriendsLeaderboardResponse>& reply) {
                // Stored before the screen is looked up: the cache is static, so the next screen
                // can use the reply even if this one is gone.
                _cachedLeaderboard = reply->items;
                if (auto* screen = self.Get()) {
                    screen->ApplyScores();
                    // Rows are ordered by stars, so new scores need a rebuild and not just new
                    // texts.
                    screen->RefreshLists();
                }
            },
            [endpoint](const Engine::Error& error) {
                Engine::Log::Warning("FriendsScreenManager: friends leaderboard failed: " + Engine::ErrorMessage(error));
            });
}

// The position in the cache is the rank, which relies on the backend's best-first order. An entry
// at index 2 with score 340 gives its row 340 stars and the rank text "03". Entries without a row
// are skipped but still count in the ranking.
void FriendsScreenManager::ApplyScores() {
    if (!_cachedLeaderboard) return;
    for (size_t i = 0; i < _cachedLeaderboard->size(); ++i) {
        const auto& item = (*_cachedLeaderboard)[i];
        if (FriendSlot* slot = FindFriendSlot(item.id)) {
            slot->SetStars(item.score);
            slot->SetRank(static_cast<int>(i));
        }
    }
}

// Handles whose row is already destroyed are passed over, then both lists are emptied so that no
// stale handle remains.
void FriendsScreenManager::ClearLists() {
    for (auto& s : _friendSlots)
        if (auto* slot = s.Get()) Engine::Destroy(&slot->GetGameObject());
    for (auto& s : _invitesSlots)
        if (auto* slot = s.Get()) Engine::Destroy(&slot->GetGameObject());
    _friendSlots.clear();
    _invitesSlots.clear();
}

void FriendsScreenManager::RefreshLists() {
    // Must come before FillLists, which only appends; otherwise each friend would appear again on
    // every refresh.
    ClearLists();
    if (auto* text = _myStars.Get()) text->SetText(std::to_string(FriendsCurrentAccount().Stars));
    FillLists();
    if (auto* text = _playerAccountIdDisplayText.Get()) text->SetText(FriendsCurrentAccount().PublicId);
}

// Adds rows in sorted order, then asks for fresh online states if enough time has passed. It
// expects both lists to be empty.
void FriendsScreenManager::FillLists() {
    Engine::Log::Info("Ruvo: FriendScreenManager: Updating friend list");
    std::vector<FriendItem> items = QuindleFriends::GetAllFriendItems();
    // Dereferences the cache unchecked, so it may be called only when the cache is filled, as the
    // comparison below ensures. A friend not on the leaderboard counts as 0 stars.
    auto starsOf = [](const std::string& id) {
        for (const auto& entry : *_cachedLeaderboard)
            if (entry.id == id) return entry.score;
        return 0;
    };
    // Those who are not offline come first, then more stars before fewer; the stable sort leaves
    // ties in the store's order. With A offline at 900 stars, B idle at 50 and C in a match at
    // 200, the result is C, B, A. Without a cache only the offline rule applies.
    std::stable_sort(items.begin(), items.end(), [&](const FriendItem& a, const FriendItem& b) {
        const bool aOff = a.status == FriendStatus::Offline, bOff = b.status == FriendStatus::Offline;
        if (aOff != bOff) return !aOff;
        if (_cachedLeaderboard) return starsOf(a.PublicId()) > starsOf(b.PublicId());
        return false;
    });
    std::vector<std::string> statusIds;
    for (const FriendItem& item : items) {
        switch (item.type) {
        case FriendshipType::IncomingInvite: AddInviteSlot(item); break;
        case FriendshipType::Accepted:
            // Only accepted friends are asked about, up to the limit. Since the list is already
            // sorted, these are the ones nearest the top.
            if (statusIds.size() < RECACHE_ONLINE_STATUS_FRIEND_COUNT) statusIds.push_back(item.PublicId());
            AddFriendSlot(item);
            break;
        case FriendshipType::OutgoingInvite: AddFriendSlot(item); break;
        }
    }
    const double now = Engine::Time::GameTime();
    // Refreshes happen often, so this limits how frequently they send a request. The time is noted
    // when the request goes out, not when it is answered, so a failed request also waits out the
    // interval.
    if (now - _lastOnlineStatusFetch > ONLINE_STATUS_RECACHE_TIME) {
        Engine::Log::Info("Ruvo: FriendScreenManager: Updating online status for some friends..");
        std::make_shared<FriendListRequest>(statusIds)->Send().OnSettled([](const auto&) {});
        _lastOnlineStatusFetch = now;
    }
    // Adding invitation rows does not touch the badge, so it is brought up to date once after the
    // loop.
    UpdateInvitesBadge();
}

void FriendsScreenManager::UpdateInvitesBadge() {
    if (auto* badge = _invitesCounter.Get()) badge->UpdateNotificationCounter(static_cast<int>(_invitesSlots.size()));
}

// Creates a row from the template, connects it to this screen and records it. If the template
// cannot be instantiated or has no FriendSlot, it logs the error, returns null and records
// nothing.
FriendSlot* FriendsScreenManager::AddFriendSlot(const FriendItem& item) {
    auto* parent = _friendsSlotsContainer.Get();
    Engine::GameObject* object = Engine::SceneManager::Instantiate(_friendSlotTemplate, parent);
    FriendSlot* slot = object ? object->GetComponent<FriendSlot>() : nullptr;
    if (!slot) {
        Engine::Log::Error("FriendsScreenManager: the friend slot template '" + _friendSlotTemplate + "' has no FriendSlot");
        return nullptr;
    }
    Engine::Handle<FriendsScreenManager> self(this);
    // The callbacks hold a handle to the screen, as a row's request may settle after the screen
    // has been destroyed.
    slot->Initialize(
        DataOf(item),
        [self](const FriendData& d) {
            if (auto* s = self.Get()) s->RemoveSlotLocally(d);
        },
        [self](const FriendData& d) {
            if (auto* s = self.Get()) s->ShowTooltip(d);
        });
    // The friend's place in the cached leaderboard gives both its stars and its rank.
    int stars = 0;
    // Left empty for a friend not on the leaderboard: such a row shows 0 stars and SetRank is not
    // called, since 0 would mean first place.
    std::optional<size_t> rank;
    if (_cachedLeaderboard)
        for (size_t i = 0; i < _cachedLeaderboard->size(); ++i)
            if ((*_cachedLeaderboard)[i].id == item.PublicId()) {
                stars = (*_cachedLeaderboard)[i].score;
                rank = i;
            }
    slot->SetStars(stars);
    if (rank) slot->SetRank(static_cast<int>(*rank));
    _friendSlots.emplace_back(slot);
    return slot;
}

FriendInviteSlot* FriendsScreenManager::AddInviteSlot(const FriendItem& item) {
    Engine::GameObject* object = Engine::SceneManager::Instantiate(_inviteSlotTemplate, _invitesSlotsContainer.Get());
    FriendInviteSlot* slot = object ? object->GetComponent<FriendInviteSlot>() : nullptr;
    if (!slot) {
        Engine::Log::Error("FriendsScreenManager: the invitation slot template '" + _inviteSlotTemplate +
                           "' has no FriendInviteSlot");
        return nullptr;
    }
    Engine::Handle<FriendsScreenManager> self(this);
    // Order matters here: the first callback is for declining, the second for accepting. Accepting
    // moves the entry to the friends list, declining just removes it.
    slot->Initialize(
        DataOf(item),
        [self](const FriendData& d) {
            if (auto* s = self.Get()) s->RemoveSlotLocally(d);
        },
        [self](const FriendData& d) {
            if (auto* s = self.Get()) s->InvitationAcceptedLocally(d);
        });
    // Only the list is changed; a caller outside FillLists has to update the badge itself.
    _invitesSlots.emplace_back(slot);
    return slot;
}

// Takes one row off the screen without asking the backend or changing the friend store. An id that
// has no row changes nothing, so it does no harm if both a reply and an event report the same
// removal.
void FriendsScreenManager::RemoveSlotLocally(const FriendData& data) {
    auto removeFrom = [&](auto& list) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            auto* slot = it->Get();
            if (!slot || slot->Data().ID != data.ID) continue;
            Engine::Destroy(&slot->GetGameObject());
            list.erase(it);
            // erase invalidates the iterator, so the loop must end here; one row per id is
            // expected.
            return;
        }
    };
    // The type in the data chooses the list, so it must be the type the row was created with.
    if (data.Type == FriendshipType::IncomingInvite) removeFrom(_invitesSlots);
    else removeFrom(_friendSlots);
    UpdateInvitesBadge();
}

// Moves the entry from the invitations to the friends. The removal comes first, while the data
// still says IncomingInvite and so leads to the invitation list.
void FriendsScreenManager::InvitationAcceptedLocally(const FriendData& data) {
    RemoveSlotLocally(data);
    if (!QuindleFriends::HasFriend(data.ID)) return;
    FriendItem item = QuindleFriends::GetItem(data.ID);
    // The store may still hold the entry as an invitation at this moment. Only this local copy is
    // changed, so that the new row is built as an accepted friend.
    item.type = FriendshipType::Accepted;
    AddFriendSlot(item);
}

void FriendsScreenManager::ShowTooltip(const FriendData& data) {
    // All fields are compared, not just the id, so the same friend with a changed status opens the
    // tooltip anew.
    if (_activeFriendData && *_activeFriendData == data) return;
    auto* tooltip = _friendTooltip.Get();
    if (tooltip) tooltip->ShowScaleAnimation();
    _activeFriendData = data;
    if (FriendSlot* slot = FindFriendSlot(data.ID); slot && tooltip)
        tooltip->GetGameObject().GetTransform().SetPosition(slot->GetGameObject().GetTransform().Position());
    // Makes TryCloseTooltip ignore the next touch end, which may belong to the very tap that
    // opened the tooltip.
    _isFriendTooltipJustOpened = true;
}

void FriendsScreenManager::TryCloseTooltip() {
    // The first touch end after opening just clears the flag; the next one closes the tooltip. One
    // tap opens it and is ignored here, a second tap elsewhere hides it.
    if (_isFriendTooltipJustOpened) {
        _isFriendTooltipJustOpened = false;
        return;
    }
    if (!_activeFriendData) return;
    if (_closeFriendTooltip) ::SoundManager::Instance()->PlayUISfx(_closeFriendTooltip);
    if (auto* tooltip = _friendTooltip.Get()) tooltip->HideScaleAnimation();
    // Forgetting the friend lets ShowTooltip open again for the same data and leaves
    // OnRemoveClicked without a target.
    _activeFriendData.reset();
}

void FriendsScreenManager::OnRemoveClicked() {
    if (!_activeFriendData) {
        Engine::Log::Error("FriendsScreenManager: Tried to remove an item without active friend data");
        return;
    }
    // Copied because the tooltip may close, and clear the active friend, before the reply arrives.
    const FriendData data = *_activeFriendData;
    Engine::Handle<FriendsScreenManager> self(this);
    std::make_shared<RemoveFriendRequest>(data.ID)->Send().Then(
        [self, data](const auto&) {
            if (auto* s = self.Get()) s->RemoveSlotLocally(data);
        },
        [](const Engine::Error& error) {
            Engine::Log::Warning("FriendsScreenManager: removing the friend failed: " + Engine::ErrorMessage(error));
        });
}

// The typed id goes to the backend only as the request's data; ids that cannot be invited are
// refused here, before any request.
void FriendsScreenManager::OnInviteClicked() {
    auto* field = _inviteFriendInputField.Get();
    const std::string id = field ? field->GetText() : std::string();
    Engine::Handle<FriendsScreenManager> self(this);
    // An existing relation is handled before the other checks. Accepted and sent ones are refused
    // with a message, while typing the id of someone who has already invited this player accepts
    // that invitation.
    if (!id.empty() && QuindleFriends::DoesFriendshipExist(id)) {
        switch (QuindleFriends::GetItem(id).type) {
        case FriendshipType::Accepted: ErrorPopup("Friendship already exists"); return;
        case FriendshipType::OutgoingInvite: ErrorPopup("An invite was already sent"); return;
        case FriendshipType::IncomingInvite:
            std::make_shared<AcceptDirectFriendInviteRequest>(id)->Send().Then(
                [self](const AcceptFriendInviteLobbyResponse& reply) {
                    auto* s = self.Get();
                    if (!s) return;
                    if (reply.status != QuindleResponseStatus::STATUS_SUCCESS)
                        Engine::Log::Error("Accept invite failed with status " + QuindleResponseStatusText(reply.status));
                    else if (auto* f = s->_inviteFriendInputField.Get())
                        f->SetText("");
                    // The lists are rebuilt whatever the status; the typed id is cleared only on
                    // success, so it stays for another try.
                    s->RefreshLists();
                },
                [](const Engine::Error& error) {
                    Engine::Log::Warning("FriendsScreenManager: accepting the invitation failed: " +
                                         Engine::ErrorMessage(error));
                });
            return;
        }
    }
    if (id.empty()) {
        ErrorPopup("Specify an ID first!");
        return;
    }
    // Without a client or session id OwnPublicId is empty; it cannot match here because an empty
    // id has been turned away above.
    if (id == OwnPublicId()) {
        ErrorPopup("You can't invite yourself! Send your ID to someone else.");
        return;
    }
    // Both the reply and the failure handler hide the loader; a path that did not would leave it
    // covering the screen.
    Helpers::RuvoScenesManager::ShowOverlayLoader();
    std::make_shared<DirectFriendInviteRequest>(id)->Send().Then(
        [self, id](const DirectFriendInviteLobbyResponse& reply) {
            Helpers::RuvoScenesManager::HideOverlayLoader();
            // May be null if the screen has gone. Refusals are still shown, since the pop-up does
            // not belong to this screen.
            auto* s = self.Get();
            if (reply.status == QuindleResponseStatus::STATUS_SUCCESS) {
                if (!s) return;
                if (auto* f = s->_inviteFriendInputField.Get()) f->SetText("");
                // The new entry shows at once from the store; the forced fetch then replaces the
                // cached scores and redraws when the reply comes.
                s->RefreshLists();
                s->FetchFriendScores(true);
                return;
            }
            const std::string status = QuindleResponseStatusText(reply.status);
            Engine::Log::Warning("Invite failed with status " + status);
            if (reply.status == QuindleResponseStatus::STATUS_NOT_FOUND) ErrorPopup("No such account: '" + id + "'");
            else if (reply.status == QuindleResponseStatus::STATUS_BAD_REQUEST)
                ErrorPopup("Invalid friend ID given: '" + id + "'");
            else ErrorPopup("Error occured: " + status);
        },
        [](const Engine::Error& error) {
            Engine::Log::Warning("FriendsScreenManager: the invitation failed without a reply: " + Engine::ErrorMessage(error));
            Helpers::RuvoScenesManager::HideOverlayLoader();
        });
}

// Searches friend rows only, not invitations. Null is an ordinary result that callers check.
FriendSlot* FriendsScreenManager::FindFriendSlot(const std::string& id) const {
    for (const auto& s : _friendSlots)
        if (auto* slot = s.Get(); slot && slot->Data().ID == id) return slot;
    return nullptr;
}

// Makes a row work out its view status again from the party and friend stores, keeping its
// callbacks, stars and place in the list. Returns false if the id has no row.
bool FriendsScreenManager::ReinitializeSlot(const std::string& id) {
    FriendSlot* slot = FindFriendSlot(id);
    if (!slot) return false;
    slot->Reinitialize();
    return true;
}

void FriendsScreenManager::OnPartyInviteAccepted(const std::string& inviterId) {
    if (!ReinitializeSlot(inviterId)) Engine::Log::Error("No such friend id on friend slots list");
}

void FriendsScreenManager::OnFriendInviteReceived(const FriendInviteReceivedEvent& evnt) {
    const std::string id = evnt.account.public_id.value_or("");
    // An invitation already on show is ignored, so a repeated event adds no second row.
    for (const auto& s : _invitesSlots)
        if (auto* slot = s.Get(); slot && slot->Data().ID == id) return;
    // The row is built from the store's entry, so an event whose id the store does not have is
    // dropped.
    if (!QuindleFriends::HasFriend(id)) return;
    AddInviteSlot(QuindleFriends::GetItem(id));
    UpdateInvitesBadge();
}

void FriendsScreenManager::OnFriendInviteAccepted(const FriendInviteAcceptedEvent& evnt) {
    // This empties the cache first, so the refresh below may show zero stars until the leaderboard
    // reply redraws the list.
    FetchFriendScores(true);
    if (!FindFriendSlot(evnt.account.public_id.value_or(""))) {
        Engine::Log::Error("No such friend id on friend slots list");
        return;
    }
    RefreshLists();
}

// A status affects the sort order as well as the row, so the whole list is rebuilt.
void FriendsScreenManager::OnFriendStatusChanged(const FriendStatusChangedEvent&, FriendStatus) { RefreshLists(); }

void FriendsScreenManager::OnFriendRemoved(const FriendRemovedEvent&, const FriendItem& item) {
    // The item carries the type of the removed entry, which decides between the friends and the
    // invitations list.
    RemoveSlotLocally(DataOf(item));
}

void FriendsScreenManager::OnFriendsListReceived(const std::vector<FriendItem>&) {
    // Set before the refresh, because FillLists compares against it and would otherwise be able to
    // answer a list just received with another request.
    _lastOnlineStatusFetch = Engine::Time::GameTime();
    RefreshLists();
}

void FriendsScreenManager::OnPartyMemberJoined(const PartyMemberJoinedLobbyEvent& evt) {
    const std::string id = evt.member.public_id.value_or("");
    // The row is updated first; the party panel hook is told only about members who have a row
    // here.
    if (!ReinitializeSlot(id)) {
        Engine::Log::Error("No such friend id on friend slots list");
        return;
    }
    LobbySocialHooks::PartyPanelMemberJoined(id);
}

void FriendsScreenManager::OnPartyMemberLeft(const PartyMemberLeftLobbyEvent& evt) {
    // The party store decides the new look: once the member is no longer in it, the row leaves the
    // Teammate view.
    if (!ReinitializeSlot(evt.member_id.value_or(""))) Engine::Log::Error("No such friend id on friend slots list");
}

void FriendsScreenManager::OnPartyInviteDeclined(const PartyInviteDeclinedLobbyEvent& evt) {
    const std::string id = evt.member.public_id.value_or("");
    // Initialising again hides the waiting label and, if the friend is in the Online view, brings
    // the team-up button back for another invitation.
    if (!ReinitializeSlot(id)) Engine::Log::Error("No such friend id on friend slots list: " + id);
}

}  // namespace Ruvo::ScreenManagers
