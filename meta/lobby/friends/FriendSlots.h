#pragma once
// The friends screen's rows: a friend (accepted, or an invitation this player sent) with its
// online state, stars and rank, and an invitation received with its accept and decline
// buttons. Both show the friend's name and portrait.
#include <functional>
#include <string>

#include "backend/lobby/friends/FriendItem.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "meta/lobby/portraits/PortraitController.h"

namespace Ruvo::UI {

// Told after this player accepted an incoming friend invitation.
class IRuvoFriendListener {
public:
    virtual ~IRuvoFriendListener() = default;
    virtual void OnFriendInviteAccepted(const std::string& publicId, const std::string& name) = 0;
};

struct FriendData {
    std::string Name;
    std::string ID;
    Harlo::Quindle::Lobby::FriendshipType Type = Harlo::Quindle::Lobby::FriendshipType::Accepted;
    Harlo::Quindle::Lobby::FriendStatus Status = Harlo::Quindle::Lobby::FriendStatus::Offline;
    bool operator==(const FriendData&) const = default;
};

class BaseFriendshipSlot : public Engine::Component {
public:
    Engine::Handle<Engine::UI::Text> _friendNameText;
    Engine::Handle<OutOfMatch::AccountPortraits::PortraitController> _portraitController;  // may be absent

    const FriendData& Data() const { return _friendData; }

protected:
    // The name ("(PENDING) " before it for an invitation sent), the data and the portrait.
    void SetData(const FriendData& data);
    FriendData _friendData;
};

enum class FriendSlotViewStatus { Online = 0, Offline = 1, Pending = 2, Teammate = 3, InMatch = 4 };

class FriendSlot : public BaseFriendshipSlot {
public:
    using Callback = std::function<void(const FriendData&)>;

    Engine::Handle<Engine::GameObject> _onlineBackground, _offlineBackground, _teammateBackground, _waitingBackground;
    Engine::Handle<Engine::GameObject> _onlineRankBadge, _offlineRankBadge;
    Engine::Handle<Engine::UI::Text> _rankText;
    Engine::Handle<Engine::UI::Text> _balanceText;
    Engine::Handle<Engine::GameObject> _starsIcon;
    Engine::Handle<Engine::GameObject> _waitingForApprovalText;
    Engine::Handle<Engine::UI::Button> _cancelButton;
    Engine::Handle<Engine::GameObject> _teammateLabel, _offlineLabel, _inMatchLabel, _waitingLabel;
    Engine::Handle<Engine::UI::Button> _teamUpButton;
    Engine::Handle<Engine::UI::Button> _slotButton;  // the slot's own click

    void Initialize(const FriendData& data, Callback onRemoved, Callback onClicked);
    // Initialise again with the slot's own data and callbacks.
    void Reinitialize() { Initialize(_friendData, _onRemoved, _onClicked); }
    void SetStars(int stars);
    void SetRank(int rank);
    FriendSlotViewStatus ViewStatus() const { return _viewStatus; }

    void OnSlotClicked();
    void OnCancelClicked();
    void OnTeamUpClicked();
    void OnDestroy() override;

private:
    void Bind();
    FriendSlotViewStatus _viewStatus = FriendSlotViewStatus::Offline;
    Callback _onRemoved, _onClicked;
    bool _bound = false;
};

class FriendInviteSlot : public BaseFriendshipSlot {
public:
    using Callback = std::function<void(const FriendData&)>;

    Engine::Handle<Engine::UI::Button> _acceptButton;
    Engine::Handle<Engine::UI::Button> _declineButton;

    void Initialize(const FriendData& data, Callback onDeclined, Callback onAccepted);
    void OnAcceptClicked();
    void OnDeclineClicked();
    void OnDestroy() override;

private:
    Callback _onDeclined, _onAccepted;
    bool _bound = false;
};

}  // namespace Ruvo::UI
