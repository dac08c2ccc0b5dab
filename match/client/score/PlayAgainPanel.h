#pragma once
// The party's play-again strip on the score screen: one cell per party member (character icon
// and ready mark) and the countdown timer. It decides nothing: the party's ready messages,
// play-again countdown and member events reach it through the listener registry and it draws
// them. It slides in from below while the player is in a party and out when everyone is
// ready or the party is gone; the timer scales in at the first countdown event and stays.
#include <map>
#include <string>
#include <vector>

#include "backend/listeners/IQuindlePartyEventHandler.h"
#include "contracts/lobby/PartyReadyListeners.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Ruvo::Match::Score {

class PlayAgainCell : public Engine::Component {
public:
    Engine::Handle<Engine::UI::Image> _ruvanImage;
    Engine::Handle<Engine::GameObject> _checkmarkSceneObject;

    void SetRuvan(const std::string& ruvanSprite);
    void SetCheckmarkVisible(bool isVisible);
};

class PlayAgainPanel : public Engine::Component,
                       public Lobby::Party::IPartyPlayAgainListener,
                       public Harlo::Quindle::Lobby::IQuindlePartyEventHandler {
public:
    static constexpr const char* MissingRuvanWarning = "Did not yet receive ruvan name for party member ";
    static constexpr const char* MissingCellError = "Couldn't get cell of party member in score screen. Party member id: ";

    std::vector<Engine::Handle<PlayAgainCell>> _playAgainCells;
    Engine::Handle<Engine::GameObject> _timerContainer;
    float _timerShowHideDuration = 1.0f;
    Engine::Handle<Engine::UI::Text> _timerText;
    std::string _timerTextFormat = "{0}<sub>s</sub>";
    float _panelShowHideOffset = 200.0f;
    float _panelShowHideDuration = 1.0f;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    // IPartyPlayAgainListener
    void OnPlayAgainSequenceStart() override;
    void OnPlayAgainWaitTimeTick(int remainingSeconds) override;
    void OnPlayAgainSequenceEnd(bool isEveryoneReady) override;
    void OnPlayerReady(const std::string& publicId, int totalReadyCount, int totalPartySize) override;
    void OnPlayerUnready(const std::string& publicId, int totalReadyCount, int totalPartySize) override;
    // IQuindlePartyEventHandler
    void OnPartyInviteDeclined(const Harlo::Quindle::Lobby::PartyInviteDeclinedLobbyEvent&) override {}
    void OnPartyInviteReceived(const Harlo::Quindle::Lobby::PartyInviteReceivedLobbyEvent&) override {}
    void OnPartyMemberJoined(const Harlo::Quindle::Lobby::PartyMemberJoinedLobbyEvent&) override;
    void OnPartyMemberLeft(const Harlo::Quindle::Lobby::PartyMemberLeftLobbyEvent&) override;
    void OnPartyInviteAccepted(const Harlo::Quindle::Lobby::AcceptPartyInviteLobbyResponse&) override {}

    bool IsPanelVisible() const { return _isPanelVisible; }
    bool IsTimerVisible() const { return _isTimerVisible; }
    // The member shown by a cell, or null.
    PlayAgainCell* GetCellByPublicId(const std::string& publicId);

private:
    void InitializePosition();
    void TryInitializeCells();
    void TryShowPanel();
    void TryHidePanel();
    void TryShowTimer();
    void SetTimerScale(float scale);
    void SetPanelY(float y);

    std::map<std::string, Engine::Handle<PlayAgainCell>> _cellsDictionary;
    bool _isPanelVisible = false;
    bool _isTimerVisible = false;
    float _startLocalPositionY = 0.0f;
    float _hiddenLocalPositionY = 0.0f;
    bool _positioned = false;
};

}  // namespace Ruvo::Match::Score
