#pragma once
// One mission of a tournament on its information screen: the required matches of one match
// type, with the played count, the reward picture and four looks: Selected (the mission the
// play button starts), Default (matches left), Claimable (all played, reward not claimed:
// "CLICK TO CLAIM >>") and Claimed (no longer playable and claimed: dimmed, no taps). A tap
// calls the screen's callback with the item.
#include <functional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/game/RuvoSceneBehaviour.h"

namespace Ruvo::OutOfMatch::Screens::Tournaments {

struct TournamentMissionData {
    std::string MatchTypeId;
    std::string MissionName;
    int CompleteMatchesCount = 0;
    int TotalMatchesCount = 0;
    std::string PrizeImageUrl;
    bool IsClaimed = false;
    bool IsComplete() const { return CompleteMatchesCount >= TotalMatchesCount; }
};

class TournamentMatchTypeInfoItem : public RuvoSceneBehaviour {
public:
    enum class MissionState { Default = 0, Selected = 1, Claimable = 2, Claimed = 3 };

    static constexpr const char* TEMPLATE_NAME = "TournamentMatchTypeInfoItem";
    static constexpr const char* CLAIM_TEXT = "CLICK TO CLAIM >>";
    static constexpr const char* MATCH_COUNT_FORMAT = "<size=70%>{0}</size>/{1}";
    static constexpr float PRIZE_IMAGE_FADE_TIME = 0.5f;
    static constexpr float CLAIMED_TEXT_ALPHA = 0.5f;

    Engine::Handle<Engine::UI::Button> _button;
    Engine::Handle<Engine::UI::Image> _prizeImage;
    Engine::Handle<Engine::UI::Image> _claimedPrizeImage;
    Engine::Handle<Engine::UI::CanvasGroup> _canvasGroup;
    Engine::Handle<Engine::UI::Text> _matchTypeText;
    Engine::Handle<Engine::UI::Text> _matchCountText;
    Engine::Handle<Engine::GameObject> _selectedGraphics;
    Engine::Handle<Engine::GameObject> _selectableGraphics;
    Engine::Handle<Engine::GameObject> _inactiveGraphics;
    Engine::Handle<Engine::GameObject> _claimableGraphics;
    Engine::Handle<Engine::GameObject> _claimedPrizeContainer;
    Engine::Color _defaultColor{0.6f, 0.6f, 0.7f, 1.0f};

    TournamentMissionData MissionData;

    // Keeps the mission, the callback and whether the mission can be played now; shows the
    // reward picture (fading in) when there is one; then takes the look of SetMissionState.
    void Initialize(TournamentMissionData missionData, std::function<void(TournamentMatchTypeInfoItem&)> onMatchTypeClicked,
                    bool isActive, bool isSelected);
    // Selected when isSelected; else Claimed when not active and claimed; else Default with
    // matches left; else Claimable. Then UpdateView.
    void SetMissionState(bool isSelected);
    void RefreshMissionState() { SetMissionState(_missionState == MissionState::Selected); }
    void UpdateView();

    MissionState State() const { return _missionState; }
    bool IsActive() const { return _isActive; }
    bool IsInteractable() const;
    void SetIsInteractable(bool value);
    // The button's handler.
    void Clicked();

private:
    std::function<void(TournamentMatchTypeInfoItem&)> _onMatchTypeClickedCallback;
    bool _isActive = false;
    MissionState _missionState = MissionState::Default;
    Engine::Sequence _fade;
};

// Builds an item's objects on `root` and wires its button.
void BuildTournamentMatchTypeInfoItem(Engine::GameObject& root);
// The item template (TEMPLATE_NAME) that the information screen makes its missions from.
void RegisterTournamentMatchTypeInfoItemTemplate();

}  // namespace Ruvo::OutOfMatch::Screens::Tournaments
