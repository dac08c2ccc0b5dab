#pragma once
// One card of the character selection grid: the character's portrait, level bar or unlock
// condition, its rarity card, eligibility look and badge; or a loading card while the
// character's content downloads. A tap raises Clicked with the card's character id.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "match/core/data/RuvanData.h"
#include "shell/ui/progress/BadgeUI.h"
#include "shell/ui/progress/LevelProgressUI.h"

namespace Ruvo::OutOfMatch::Screens::Characters {

class CharacterSelectionPortrait : public Engine::Component {
public:
    static constexpr const char* UNLOCK_BY_ROAD_PHRASE = "Progress In Ruvo Road to unlock";
    static constexpr const char* UNLOCK_BY_BOX_PHRASE = "Open Ruvo Boxes to unlock";

    Engine::Handle<Engine::UI::Text> _nameText;  // optional
    Engine::Handle<Ruvo::UI::LevelProgressUI> _levelBar;
    std::vector<Engine::Handle<Engine::UI::Image>> _ruvanImages;
    Engine::Handle<Engine::GameObject> _eligibleImage, _nonEligibleImage;
    std::vector<Engine::Handle<Engine::GameObject>> _lockOverlays;
    Engine::Handle<Engine::GameObject> _loadingLabel;
    Engine::Handle<Ruvo::UI::BadgeUI> _notificationBadge;
    Engine::Handle<Engine::GameObject> _unlockConditionPanel;
    Engine::Handle<Engine::UI::Text> _unlockConditionText;
    Engine::Handle<Engine::GameObject> _greyedBackground, _normalBackground, _epicBackground, _legendaryBackground;
    std::shared_ptr<Data::RuvanData> _ruvanData;

    Engine::CallbackList<std::string> Clicked;

    void SetVisuals(const std::string& skinId, bool isValidPlayable);
    void InitializeLoadingCard(const std::string& title);
    void SetNotifications();
    // The card's button: raises Clicked with the character id (nothing on a loading card).
    void Select();

    void OnDestroy() override { Clicked.Clear(); }
};

}  // namespace Ruvo::OutOfMatch::Screens::Characters
