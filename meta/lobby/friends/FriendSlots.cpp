/*
 * Fills and drives the two kinds of row on the friends screen and sends the requests behind their
 * buttons. SetData gives both kinds their name, data and portrait; each Initialize then stores the
 * owner's callbacks and attaches the button listeners once. A friend row also derives a view
 * status that decides which of its parts are visible. Replies arrive later, so they reach the row
 * through a handle that may have become empty, and the owner is told through the callbacks to
 * change its lists.
 */
#include "meta/lobby/friends/FriendSlots.h"

#include <cstdio>
#include <memory>

#include "backend/lobby/QuindleLobbyClient.h"
#include "backend/lobby/friends/FriendRequests.h"
#include "backend/lobby/friends/QuindleFriends.h"
#include "backend/lobby/party/PartyRequests.h"
#include "backend/lobby/party/QuindlePartyStore.h"
#include "backend/utils/ListenerUtils.h"
#include "engine/core/Log.h"
#include "match/core/LocalPlayManager.h"
#include "meta/account/AccountManager.h"
#include "meta/account/ClientServices.h"
#include "meta/lobby/portraits/AccountPortraitsManager.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "shell/ui/GenericPopupManager.h"

namespace Ruvo::UI {
namespace {

using namespace Harlo::Quindle::Lobby;
using Harlo::Quindle::Friends::QuindleFriends;
using Harlo::Quindle::Utils::ListenerUtils;
using OutOfMatch::AccountPortraits::AccountPortraitsManager;

void SetActive(const Engine::Handle<Engine::GameObject>& object, bool active) {
    if (auto* o = object.Get()) o->SetActive(active);
}
// Overload for handles to components: it switches the whole object that carries the component, not
// just the component.
template <class C>
void SetActive(const Engine::Handle<C>& component, bool active) {
    if (auto* c = component.Get()) c->GetGameObject().SetActive(active);
}

void Popup(const std::string& title, const std::string& text) {
    if (auto* popup = GenericPopupManager::Popup()) popup->Open(title, text, "OK", false).Done();
    else Engine::Log::Warning("FriendSlot: no pop-up to show \"" + title + "\": " + text);
}

// Without an account manager the answer is false, so OnTeamUpClicked refuses with its pop-up.
bool IsEligibleToLeadParty() {
    auto* manager = Account::ClientServices::AccountManager();
    return manager && manager->Account().IsEligibleToLeadParty();
}

}  // namespace

void BaseFriendshipSlot::SetData(const FriendData& data) {
    if (auto* text = _friendNameText.Get())
        text->SetText((data.Type == FriendshipType::OutgoingInvite ? "(PENDING) " : "") + data.Name);
    _friendData = data;
    Engine::Handle<BaseFriendshipSlot> self(this);
    // The portrait id comes asynchronously; until then the row keeps the portrait it had.
    AccountPortraitsManager::GetAccountPortraitId(data.ID).Then(
        [self](const std::string& portraitId) {
            // The row may have been destroyed while the id was being fetched, for instance by a
            // list refresh.
            auto* slot = self.Get();
            if (!slot) return;
            if (auto* portrait = slot->_portraitController.Get()) portrait->InitializeSimple(portraitId);
        },
        [id = data.ID](const Engine::Error& error) {
            Engine::Log::Warning("BaseFriendshipSlot: no portrait for " + id + ": " + Engine::ErrorMessage(error));
        });
}

// May run repeatedly on one row. The callbacks are taken by value because Reinitialize passes the
// row's own members: the copies exist before the moves below overwrite those members. Both
// callbacks have the same type, so swapping them would still compile; the removal callback comes
// first.
void FriendSlot::Initialize(const FriendData& data, Callback onRemoved, Callback onClicked) {
    SetData(data);
    _onRemoved = std::move(onRemoved);
    _onClicked = std::move(onClicked);
    const bool known = QuindleFriends::HasFriend(data.ID);
    // GetItem is called only for an id the store has; otherwise stored stays empty and the pending
    // check and the team-up condition below are false.
    const std::optional<FriendItem> stored = known ? std::optional<FriendItem>(QuindleFriends::GetItem(data.ID)) : std::nullopt;
    const bool teammate = QuindlePartyStore::IsMemberInParty(data.ID);
    // The order sets the precedence. A party member is Teammate even when offline, and an
    // invitation still waiting is Pending whatever its online status. Pending is read from the
    // store, while Offline and InMatch come from the data passed in. Any remaining status, such as
    // Idle, gives Online.
    if (teammate) _viewStatus = FriendSlotViewStatus::Teammate;
    else if (stored && stored->type == FriendshipType::OutgoingInvite) _viewStatus = FriendSlotViewStatus::Pending;
    else if (data.Status == FriendStatus::Offline) _viewStatus = FriendSlotViewStatus::Offline;
    else if (data.Status == FriendStatus::InMatch) _viewStatus = FriendSlotViewStatus::InMatch;
    else _viewStatus = FriendSlotViewStatus::Online;

    using V = FriendSlotViewStatus;
    const V v = _viewStatus;
    // Each part is set both ways, on or off, because the row may be leaving another view status.
    // For example, going from Pending to Online hides the cancel button and the approval text and
    // shows the rank, stars and team-up button.
    SetActive(_onlineBackground, v == V::Online || v == V::InMatch);
    SetActive(_offlineBackground, v == V::Offline);
    SetActive(_teammateBackground, v == V::Teammate);
    SetActive(_waitingBackground, v == V::Pending);
    SetActive(_rankText, v != V::Pending);
    SetActive(_offlineRankBadge, v == V::Offline);
    SetActive(_onlineRankBadge, v != V::Offline);
    SetActive(_cancelButton, v == V::Pending);
    SetActive(_teammateLabel, v == V::Teammate);
    SetActive(_offlineLabel, v == V::Offline);
    SetActive(_inMatchLabel, v == V::InMatch);
    SetActive(_teamUpButton, v == V::Online);
    SetActive(_balanceText, v != V::Pending);
    SetActive(_starsIcon, v != V::Pending);
    SetActive(_waitingForApprovalText, v == V::Pending);
    // Visible and clickable are separate: the button shows for the whole Online view, but reacts
    // only for an accepted friend whose stored status is Idle.
    if (auto* teamUp = _teamUpButton.Get())
        teamUp->SetInteractable(!teammate && stored && stored->type == FriendshipType::Accepted &&
                                stored->status == FriendStatus::Idle);
    // Clears the label that a successful party invitation put in place of the team-up button, so
    // initialising again ends the waiting look.
    SetActive(_waitingLabel, false);
    Bind();
}

void FriendSlot::Bind() {
    // Initialize can run many times; without this guard each run would add further listeners and
    // one click would send several requests. The listeners read the fields when clicked, so new
    // data and callbacks take effect without binding again.
    if (_bound) return;
    _bound = true;
    if (auto* b = _slotButton.Get()) b->OnClick().AddListener([this] { OnSlotClicked(); });
    if (auto* b = _cancelButton.Get()) b->OnClick().AddListener([this] { OnCancelClicked(); });
    if (auto* b = _teamUpButton.Get()) b->OnClick().AddListener([this] { OnTeamUpClicked(); });
}

void FriendSlot::SetStars(int stars) {
    if (auto* text = _balanceText.Get()) text->SetText(std::to_string(stars));
}

void FriendSlot::SetRank(int rank) {
    char buf[16];
    // The rank comes in counted from zero and is shown from one with at least two digits: 0 gives
    // "01", 9 gives "10" and 99 gives "100".
    std::snprintf(buf, sizeof buf, "%02d", rank + 1);
    if (auto* text = _rankText.Get()) text->SetText(buf);
}

void FriendSlot::OnSlotClicked() {
    // An invitation not yet accepted has no click action, so the owner's tooltip does not open for
    // it.
    if (_viewStatus == FriendSlotViewStatus::Pending) return;
    if (_onClicked) _onClicked(_friendData);
}

void FriendSlot::OnCancelClicked() {
    // Withdrawing an invitation uses the same request as removing a friend. The handle is checked
    // again on settling because the row may be gone by then, and OnDestroy may have emptied the
    // callback.
    Engine::Handle<FriendSlot> self(this);
    std::make_shared<RemoveFriendRequest>(_friendData.ID)->Send().OnSettled([self](const auto&) {
        auto* slot = self.Get();
        if (slot && slot->_onRemoved) slot->_onRemoved(slot->_friendData);
    });
}

void FriendSlot::OnTeamUpClicked() {
    // Both conditions are checked locally, tutorial first, and each refusal returns before a
    // request is made.
    if (!Match::LocalPlayManager::DidCompleteTutorialMatches()) {
        Popup("Oops...", "Complete " + std::to_string(Match::LocalPlayManager::TutorialMatchesLeft()) +
                             " more matches to invite!");
        return;
    }
    if (!IsEligibleToLeadParty()) {
        Popup("Unable to create party", "You must unlock team arena to create a party");
        return;
    }
    Engine::Handle<FriendSlot> self(this);
    std::make_shared<InviteToPartyRequest>(_friendData.ID)
        ->Send()
        .Then(
            [self](const auto& reply) {
                // Of the replies that are not a success, only this status gets a message; the
                // others leave the button as it was.
                if (reply.status == QuindleResponseStatus::STATUS_NOT_ALLOWED) {
                    Popup("Cannot invite", "That player is already in a team!");
                    return;
                }
                if (reply.status != QuindleResponseStatus::STATUS_SUCCESS) return;
                // The pop-up above needs no row, so the handle is resolved only where the row
                // itself changes.
                auto* slot = self.Get();
                if (!slot) return;
                // The button gives way to the waiting label until the row is initialised again,
                // which the screen does when the invitation is accepted or declined.
                SetActive(slot->_teamUpButton, false);
                SetActive(slot->_waitingLabel, true);
            },
            [](const Engine::Error& error) {
                Engine::Log::Warning("FriendSlot: party invitation failed: " + Engine::ErrorMessage(error));
            });
}

void FriendSlot::OnDestroy() {
    // Dropping the callbacks keeps a late reply from calling the owner on behalf of a destroyed
    // row.
    _onRemoved = nullptr;
    _onClicked = nullptr;
}

// The decline callback comes before the accept callback; their types are equal, so the compiler
// would not notice a swap.
void FriendInviteSlot::Initialize(const FriendData& data, Callback onDeclined, Callback onAccepted) {
    SetData(data);
    _onDeclined = std::move(onDeclined);
    _onAccepted = std::move(onAccepted);
    // Data and callbacks are refreshed on each call, but the listeners are added only on the
    // first.
    if (_bound) return;
    _bound = true;
    if (auto* b = _acceptButton.Get()) b->OnClick().AddListener([this] { OnAcceptClicked(); });
    if (auto* b = _declineButton.Get()) b->OnClick().AddListener([this] { OnDeclineClicked(); });
}

// A request that fails without a reply hides the loader and gives the button back.
void FriendInviteSlot::OnAcceptClicked() {
    Helpers::RuvoScenesManager::ShowOverlayLoader();
    // Disabled while the request is under way, so a second click cannot send another acceptance.
    if (auto* b = _acceptButton.Get()) b->SetInteractable(false);
    Engine::Handle<FriendInviteSlot> self(this);
    // A copy, because the accept callback can destroy this row and the listeners after it still
    // need the id and name.
    const FriendData data = _friendData;
    std::make_shared<AcceptDirectFriendInviteRequest>(data.ID)
        ->Send()
        .Then(
            [self, data](const auto&) {
                Helpers::RuvoScenesManager::HideOverlayLoader();
                if (auto* slot = self.Get(); slot && slot->_onAccepted) slot->_onAccepted(data);
                // Listeners are told even if the row has gone; they run after the row's own
                // callback, so the screen has already had its chance to update its lists.
                ListenerUtils::ExecuteListener<IRuvoFriendListener>(
                    [&](IRuvoFriendListener& l) { l.OnFriendInviteAccepted(data.ID, data.Name); });
            },
            [self](const Engine::Error& error) {
                Engine::Log::Warning("FriendInviteSlot: accepting the invitation failed: " + Engine::ErrorMessage(error));
                Helpers::RuvoScenesManager::HideOverlayLoader();
                if (auto* slot = self.Get())
                    if (auto* b = slot->_acceptButton.Get()) b->SetInteractable(true);
            });
}

// Follows the same course as accepting: loader up, button off, request sent. A reply hides the
// loader and tells the owner; a failure also gives the button back.
void FriendInviteSlot::OnDeclineClicked() {
    Helpers::RuvoScenesManager::ShowOverlayLoader();
    if (auto* b = _declineButton.Get()) b->SetInteractable(false);
    Engine::Handle<FriendInviteSlot> self(this);
    const FriendData data = _friendData;
    // Declining removes the friendship entry that the invitation created, hence the same request
    // as for cancelling or unfriending.
    std::make_shared<RemoveFriendRequest>(data.ID)->Send().Then(
        [self, data](const auto&) {
            Helpers::RuvoScenesManager::HideOverlayLoader();
            if (auto* slot = self.Get(); slot && slot->_onDeclined) slot->_onDeclined(data);
        },
        [self](const Engine::Error& error) {
            Engine::Log::Warning("FriendInviteSlot: declining the invitation failed: " + Engine::ErrorMessage(error));
            Helpers::RuvoScenesManager::HideOverlayLoader();
            if (auto* slot = self.Get())
                if (auto* b = slot->_declineButton.Get()) b->SetInteractable(true);
        });
}

void FriendInviteSlot::OnDestroy() { _onDeclined = nullptr; }

}  // namespace Ruvo::UI
