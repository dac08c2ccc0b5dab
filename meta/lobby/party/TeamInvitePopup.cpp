#include "meta/lobby/party/TeamInvitePopup.h"

namespace Ruvo::UI {

Engine::Promise<bool> TeamInvitePopup::Open(const Harlo::Quindle::Lobby::FriendItem& friendItem) {
    Answer(false);  // an opening still unanswered is declined by the new one
    if (auto* name = _playerNameText.Get()) name->SetText(friendItem.friend_.name.value_or(""));
    ShowTitle(_title);
    Engine::Promise<bool> answer;
    _promise = answer;
    BasicPopup::Open();
    return answer;
}

void TeamInvitePopup::Answer(bool accepted) {
    if (!_promise || !_promise->IsPending()) return;
    auto promise = *_promise;
    _promise.reset();
    promise.Resolve(accepted);
}

void TeamInvitePopup::OnAcceptInviteClicked() {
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
