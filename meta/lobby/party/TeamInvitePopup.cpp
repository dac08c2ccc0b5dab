/*
 * Shows a party invitation and turns whichever way it ends into one answer on a promise: Open
 * stores the promise, and the buttons, OnDisable and OnDestroy settle it through Answer.
 */
#include "meta/lobby/party/TeamInvitePopup.h"

#include "engine/core/Log.h"
#include "meta/lobby/portraits/AccountPortraitsManager.h"

namespace Ruvo::UI {

Engine::Promise<bool> TeamInvitePopup::Open(const Harlo::Quindle::Lobby::FriendItem& friendItem) {
    Answer(false);  // an opening still unanswered is declined by the new one
    if (auto* name = _playerNameText.Get()) name->SetText(friendItem.friend_.name.value_or(""));
    // The portrait reply may arrive after the pop-up is gone, so the callback holds a handle and
    // checks it instead of using this.
    Engine::Handle<TeamInvitePopup> self(this);
    OutOfMatch::AccountPortraits::AccountPortraitsManager::GetAccountPortraitId(friendItem.PublicId())
        .Then(
            [self](const std::string& portraitId) {
                auto* popup = self.Get();
                if (!popup) return;
                if (auto* portrait = popup->_friendPortrait.Get()) portrait->InitializeSimple(portraitId);
            },
            [](const Engine::Error& error) {
                Engine::Log::Warning("TeamInvitePopup: no portrait for the inviter: " + Engine::ErrorMessage(error));
            });
    ShowTitle(_title);
    Engine::Promise<bool> answer;
    _promise = answer;
    BasicPopup::Open();
    return answer;
}

void TeamInvitePopup::Answer(bool accepted) {
    if (!_promise || !_promise->IsPending()) return;
    // Taken out of the member before resolving, so a continuation that opens the pop-up again does
    // not get its new promise cleared.
    auto promise = *_promise;
    _promise.reset();
    promise.Resolve(accepted);
}

void TeamInvitePopup::OnAcceptInviteClicked() {
    // Must come before closing, because a close that disables the pop-up would answer false first.
    Answer(true);
    CloseCallback();
}

void TeamInvitePopup::OnDeclineInviteClicked() {
    Answer(false);
    CloseCallback();
}

void TeamInvitePopup::OnDisable() { Answer(false); }
void TeamInvitePopup::OnDestroy() { Answer(false); }

}  // namespace Ruvo::UI
