/*
 * Draws the party panel from the party stores and sends the player's own changes to the other
 * members as party messages. RefreshPanel is the centre: store callbacks, party events and clicks
 * lead to it, and it rebuilds both slots from the stores rather than patching them, then raises
 * OnPartyModified. Activate must run before a play click is handled, and Deactivate undoes its
 * subscriptions. A start reaches the same animation and OnPartyMatchStarted from the leader's
 * click or, for the members, from the store's LeaderStartedMatch callback.
 */
#include "meta/lobbymenu/LobbyMenuPartyManager.h"

#include "backend/lobby/party/PartyRequests.h"
#include "backend/lobby/party/QuindlePartyStore.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchContext.h"
#include "match/core/data/MatchingUtils.h"
#include "meta/account/AccountManager.h"
#include "meta/account/PlayerData.h"
#include "meta/lobby/party/RuvoPartyDataStore.h"
#include "meta/lobbymenu/LobbyMenuManager.h"
#include "meta/account/MatchSelectionUtils.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "shell/ui/GenericPopupManager.h"

namespace Ruvo::Lobby {

using Harlo::Quindle::Lobby::QuindlePartyStore;
using Infrastructure::Services::MatchContext;
using OutOfMatch::Utils::MatchSelectionUtils;
using Party::RuvoPartyDataStore;
using Party::SendPartyMessage;

namespace {

// Fire and forget: a rejected message is logged and nothing is retried or rolled back. The
// callback keeps the bare name pointer until the reply settles, so pass a string literal or
// something that lives as long.
void Sent(const char* name, Engine::Promise<Harlo::Quindle::Lobby::BaseQuindleLobbyResponse> reply) {
    reply.OnSettled([name](const auto& r) {
        if (r.IsRejected()) Engine::Log::Warning(std::string("Party panel: \"") + name + "\" not sent: " + Engine::ErrorMessage(r.GetError()));
    });
}

// With no enabled match type the lobby selection becomes an empty id.
void SelectAnyEnabledMatchType() {
    MatchContext::SetLobbySelectedMatchType(MatchSelectionUtils::GetAnyMatchTypeIdEnabledForSelection().value_or(""));
}

// Does nothing while another scene is open.
void ReinitializeMenuCardIfOpen() {
    if (Helpers::RuvoScenesManager::CurrentOpenedSceneName() != "Menu") return;
    if (auto* menu = LobbyMenuManager::Instance()) menu->InitializeMatchTypeSelectionCard();
}

}  // namespace

void LobbyMenuPartyManager::Awake() { _menu = Engine::Handle<LobbyMenuManager>(GetGameObject().GetComponent<LobbyMenuManager>()); }

// Gives the buttons the opaque, clickable state that FadeButtons and Update take away.
void LobbyMenuPartyManager::Start() {
    if (auto* group = _buttonsCanvasGroup.Get()) {
        group->SetAlpha(1.0f);
        group->SetInteractable(true);
    }
}

// Alpha falls by the frame time, so a fade lasts one second from full: with frames of 0.25 s it
// goes 1, 0.75, 0.5, 0.25, 0. Both values are held at zero, and a missing group ends the fade at
// once.
void LobbyMenuPartyManager::Update() {
    if (_fadeLeft <= 0.0f) return;
    auto* group = _buttonsCanvasGroup.Get();
    if (!group) {
        _fadeLeft = 0.0f;
        return;
    }
    const float dt = Engine::Time::DeltaTime();
    _fadeLeft = std::max(0.0f, _fadeLeft - dt);
    group->SetAlpha(std::max(0.0f, group->Alpha() - dt));
}

Account::RuvoAccount LobbyMenuPartyManager::Account() const {
    auto* manager = Account::AccountManager::Current();
    return manager ? manager->Account() : Account::RuvoAccount{};
}

std::string LobbyMenuPartyManager::OwnPublicId() const { return Account().PublicId; }

// Also false for a player in no party, so code that means "member, not leader" has to test
// IsInParty as well, as Activate does.
bool LobbyMenuPartyManager::AmIPartyLeader() const {
    return QuindlePartyStore::IsInParty() && QuindlePartyStore::PartyLeaderId().value_or("") == OwnPublicId();
}

// May be called again while active: the panel is redrawn and the messages go out each time, but
// the subscriptions are made once, under _active. That flag is set last and is what Deactivate
// relies on to know there is something to remove.
void LobbyMenuPartyManager::Activate() {
    if (!_menu.Get()) _menu = Engine::Handle<LobbyMenuManager>(GetGameObject().GetComponent<LobbyMenuManager>());
    RefreshPanel();
    if (!_active) {
        _ruvanUpdatedId = RuvoPartyDataStore::PartyMemberRuvanUpdated.Add([this](const std::string&) { RefreshPanel(); });
        _matchTypeUpdatedId = RuvoPartyDataStore::MatchTypeIdUpdated.Add([this] { OnPartyMatchTypeUpdated(); });
        _leaderStartedId = RuvoPartyDataStore::LeaderStartedMatch.Add([this] { OnLeaderStarted(); });
        if (auto* menu = _menu.Get()) _matchTypeSelectedId = menu->OnMatchTypeSelected.Add([this] { OnMatchTypeSelected(); });
        // Ids are stored at the same index as their buttons, with 0 holding the place of a missing
        // button, because Deactivate pairs the two lists by index.
        _addButtonIds.clear();
        for (auto& b : _addTeammateButtons) {
            auto* button = b.Get();
            _addButtonIds.push_back(button ? button->OnClick().AddListener([this] { OnAddTeammateClicked.Invoke(); }) : 0);
        }
    }
    if (QuindlePartyStore::IsInParty())
        Sent("ruvan_changed", SendPartyMessage<Party::RuvanChangedPartyMessage>(::PlayerData::CurrentRuvanSkinOrRuvanId()));
    // A member takes over the party's match type here, which covers a change made while the panel
    // was not subscribed. An unknown party type, or one already selected, leaves the selection
    // alone.
    if (QuindlePartyStore::IsInParty() && !AmIPartyLeader()) {
        const auto& partyType = RuvoPartyDataStore::MatchTypeId();
        if (partyType && *partyType != MatchContext::LobbySelectedMatchTypeId()) {
            MatchContext::SetLobbySelectedMatchType(*partyType);
            OnPartyMatchTypeUpdated();
        }
    }
    _active = true;
}

// Also called from OnDestroy, so a panel already deactivated returns early. The menu may be gone
// by then, hence the handle check before touching its list.
void LobbyMenuPartyManager::Deactivate() {
    if (!_active) return;
    RuvoPartyDataStore::PartyMemberRuvanUpdated.Remove(_ruvanUpdatedId);
    RuvoPartyDataStore::MatchTypeIdUpdated.Remove(_matchTypeUpdatedId);
    RuvoPartyDataStore::LeaderStartedMatch.Remove(_leaderStartedId);
    if (auto* menu = _menu.Get()) menu->OnMatchTypeSelected.Remove(_matchTypeSelectedId);
    for (size_t i = 0; i < _addTeammateButtons.size() && i < _addButtonIds.size(); ++i)
        if (auto* button = _addTeammateButtons[i].Get()) button->OnClick().RemoveListener(_addButtonIds[i]);
    _addButtonIds.clear();
    _active = false;
}

void LobbyMenuPartyManager::RefreshPanel() {
    const bool inParty = QuindlePartyStore::IsInParty();
    if (auto* leave = _leavePartyBtn.Get()) leave->SetActive(inParty);
    // The player's own entry is left out, since the two slots are for the others. Any member past
    // the second gets no stand.
    std::vector<Harlo::Quindle::Lobby::PartyMemberData> others;
    const std::string own = OwnPublicId();
    if (inParty)
        for (const auto& m : QuindlePartyStore::GetMembers())
            if (m.public_id.value_or("") != own) others.push_back(m);
    int empty = 0;
    const std::string leaderId = QuindlePartyStore::PartyLeaderId().value_or("");
    for (size_t k = 0; k < 2; ++k) {
        auto* stand = k < _partyMemberRuvanDisplayers.size() ? _partyMemberRuvanDisplayers[k].Get() : nullptr;
        auto* add = k < _addTeammateButtons.size() ? _addTeammateButtons[k].Get() : nullptr;
        bool leader = false, ready = false;
        if (inParty && k < others.size()) {
            const std::string id = others[k].public_id.value_or("");
            leader = id == leaderId;
            ready = RuvoPartyDataStore::IsReady(id);
            const auto ruvan = RuvoPartyDataStore::TryGetMemberRuvanId(id);
            const auto skin = RuvoPartyDataStore::TryGetMemberSkinId(id);
            auto* data = Data::GameData::Instance();
            auto ruvanData = ruvan && data ? data->GetRuvanById(*ruvan) : nullptr;
            // The character can be drawn once ruvan id, skin id and game data are all known. Until
            // then the stand keeps its present look, and the PartyMemberRuvanUpdated subscription
            // brings another refresh when the ids arrive.
            if (ruvan && skin && ruvanData) {
                if (stand)
                    stand->ShowRuvan(*ruvanData, *skin, others[k].name.value_or(""), false, ::SwapAnimationType::None);
            } else {
                Engine::Log::Warning("Did not yet receive ruvan name for party member " + id);
            }
            if (add) add->GetGameObject().SetActive(false);
        } else {
            if (stand) stand->HideRuvan(::SwapAnimationType::None);
            ++empty;
        }
        if (k < _teamLeaderIcons.size())
            if (auto* o = _teamLeaderIcons[k].Get()) o->SetActive(leader);
        // The leader has no ready state to show, so the leader mark wins over the ready mark.
        if (k < _teamReadyIcons.size())
            if (auto* o = _teamReadyIcons[k].Get()) o->SetActive(ready && !leader);
    }
    // At most one add button shows. Alone, both slots are empty (empty == 2) and button 0 appears;
    // with one other member, empty == 1 and button 1 appears beside them; with two, neither does.
    if (_addTeammateButtons.size() > 0)
        if (auto* b = _addTeammateButtons[0].Get()) b->GetGameObject().SetActive(empty == 2);
    if (_addTeammateButtons.size() > 1)
        if (auto* b = _addTeammateButtons[1].Get()) b->GetGameObject().SetActive(empty == 1);
    Engine::Log::Debug(inParty ? "Party panel: " + std::to_string(QuindlePartyStore::PartySize()) + " in the party, leader " + leaderId
                              : std::string("Party panel: no party"));
    // Raised on each refresh, even when nothing has changed, so listeners cannot take it as proof
    // of a change.
    OnPartyModified.Invoke();
}

void LobbyMenuPartyManager::OnMatchTypeSelected() {
    RefreshPanel();
    AnnounceMatchType();
}

// Only the leader speaks for the party. A selection that is not allowed is replaced before
// sending, and the id is read again for the message, so members are told the replacement and not
// the refused type.
void LobbyMenuPartyManager::AnnounceMatchType() {
    if (!AmIPartyLeader()) return;
    if (!MatchSelectionUtils::IsMatchTypeAllowedForSelection(MatchContext::LobbySelectedMatchTypeId())) {
        SelectAnyEnabledMatchType();
        ReinitializeMenuCardIfOpen();
    }
    Sent("match_type_changed", SendPartyMessage<Party::MatchTypeChangedPartyMessage>(MatchContext::LobbySelectedMatchTypeId()));
}

void LobbyMenuPartyManager::OnPartyMatchTypeUpdated() { ReinitializeMenuCardIfOpen(); }

void LobbyMenuPartyManager::OnLeaderStarted() {
    PlayMatchStartAnimation();
    OnPartyMatchStarted.Invoke();
}

void LobbyMenuPartyManager::PlayMatchStartAnimation() {
    for (auto& s : _partyMemberRuvanDisplayers)
        if (auto* stand = s.Get(); stand && stand->IsRuvanShown())
            stand->TriggerCharacterAnimation(Account::RuvanLobbyAnimationActivator::AnimationState::EnterMatch);
}

// A newcomer has not seen earlier messages, so each member repeats their own character and the
// leader repeats the match type.
void LobbyMenuPartyManager::OnPartyMemberJoined(const Harlo::Quindle::Lobby::PartyMemberJoinedLobbyEvent&) {
    RefreshPanel();
    if (QuindlePartyStore::IsInParty())
        Sent("ruvan_changed", SendPartyMessage<Party::RuvanChangedPartyMessage>(::PlayerData::CurrentRuvanSkinOrRuvanId()));
    AnnounceMatchType();
}

// One departure clears the ready state, so the remaining members have to ready up again. While the
// party still exists its match type stays; once it is gone, the selection is checked and the card
// redrawn.
void LobbyMenuPartyManager::OnPartyMemberLeft(const Harlo::Quindle::Lobby::PartyMemberLeftLobbyEvent& evt) {
    RefreshPanel();
    RuvoPartyDataStore::ClearPartyMemeber(evt.member_id.value_or(""));
    RuvoPartyDataStore::ClearReadyState();
    if (QuindlePartyStore::IsInParty()) return;
    if (!MatchSelectionUtils::IsMatchTypeAllowedForSelection(MatchContext::LobbySelectedMatchTypeId()))
        SelectAnyEnabledMatchType();
    ReinitializeMenuCardIfOpen();
}

void LobbyMenuPartyManager::HandleInstantMatchClicked() {
    if (!_active) {
        Engine::Log::Error("Manager is not active.");
        return;
    }
    // The ready flag is changed locally before the message goes out, so the screen does not wait
    // for the reply. RefreshPanel draws no slot for the player's own entry; its OnPartyModified
    // call is how listeners learn of the toggle.
    if (!AmIPartyLeader()) {
        const std::string own = OwnPublicId();
        if (RuvoPartyDataStore::IsReady(own)) {
            RuvoPartyDataStore::SetMemberReady(own, false);
            Sent("player_unready", SendPartyMessage<Party::PlayerUnreadyPartyMessage>());
        } else {
            RuvoPartyDataStore::SetMemberReady(own, true);
            Sent("player_ready", SendPartyMessage<Party::PlayerReadyPartyMessage>());
        }
        RefreshPanel();
        return;
    }
    // The check's own pop-up says what is wrong.
    if (!Infrastructure::Utils::MatchingUtils::PartySizeCheck()) return;
    // Reached by the leader after the size check. One unready member stops the start: the leader
    // sees the pop-up and the members receive wants_start, even if no pop-up is available.
    if (!RuvoPartyDataStore::IsEveryoneNotLeaderReady()) {
        if (auto* popup = UI::GenericPopupManager::Popup())
            popup->Open("please wait", "Some players are not ready!", "OK", false).Done();
        Sent("wants_start", SendPartyMessage<Party::PlayerWantsToStartPartyMessage>());
        return;
    }
    // The leader does not wait for the reply; animation and start follow directly, matching
    // OnLeaderStarted on the members' side.
    Sent("leader_started_match", SendPartyMessage<Party::LeaderStartedMatchLobbyMessage>());
    PlayMatchStartAnimation();
    OnPartyMatchStarted.Invoke();
}

// Clicks are blocked at once, while the fade itself is left to Update.
void LobbyMenuPartyManager::FadeButtons() {
    if (auto* group = _buttonsCanvasGroup.Get()) group->SetInteractable(false);
    _fadeLeft = 1.0f;
}

// The reply can come after the panel is destroyed, so the callback holds a handle and redraws only
// if the panel still exists. The shared ready state and match type are reset either way, on
// success and on failure.
void LobbyMenuPartyManager::LeavePartyButtonCallback() {
    Engine::Handle<LobbyMenuPartyManager> self(this);
    std::make_shared<Harlo::Quindle::Lobby::LeavePartyRequest>()->Send().OnSettled([self](const auto& reply) {
        if (reply.IsRejected())
            Engine::Log::Warning("Party panel: leaving failed: " + Engine::ErrorMessage(reply.GetError()));
        RuvoPartyDataStore::ClearReadyState();
        SelectAnyEnabledMatchType();
        if (auto* panel = self.Get()) panel->RefreshPanel();
    });
}

}  // namespace Ruvo::Lobby
