#pragma once
// The party invitation pop-up: the inviter's name and portrait and a join question, answered by its two
// buttons. Closed any other way (hidden from code, deactivated, destroyed) it answers decline,
// so whoever waits for the answer never waits forever.
#include <optional>
#include <string>

#include "backend/lobby/friends/FriendItem.h"
#include "engine/core/Handle.h"
#include "engine/core/Promise.h"
#include "engine/ui/Text.h"
#include "meta/lobby/portraits/PortraitController.h"
#include "shell/ui/BasicPopup.h"

namespace Ruvo::UI {

class TeamInvitePopup : public BasicPopup {
public:
    Engine::Handle<Engine::UI::Text> _playerNameText;
    Engine::Handle<OutOfMatch::AccountPortraits::PortraitController> _friendPortrait;  // may be absent
    std::string _title = "join party?";

    using BasicPopup::Open;
    // Shows the friend's name and the title and opens; resolves true on accept, false otherwise.
    Engine::Promise<bool> Open(const Harlo::Quindle::Lobby::FriendItem& friendItem);
    void OnAcceptInviteClicked();
    void OnDeclineInviteClicked();

    void OnDisable() override;
    void OnDestroy() override;

private:
    void Answer(bool accepted);
    std::optional<Engine::Promise<bool>> _promise;
};

}  // namespace Ruvo::UI
