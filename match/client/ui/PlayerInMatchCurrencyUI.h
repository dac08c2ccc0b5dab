#pragma once
// The local player's currency counter on the match overlay (free-for-all matches).
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Ruvo::Match {

class PlayerInMatchCurrencyUI : public Engine::Component {
public:
    Engine::Handle<Engine::UI::Text> _currencyText;
    Engine::Handle<Engine::UI::Image> _iconImage;
    std::string _ruvoCoinsIcon;
    std::string _diamondsIcon;

    // Picks the icon (diamonds in tournaments) and shows the counter.
    void Activate();
    void Deactivate();
    void UpdateCurrencyValue(int value);
};

}  // namespace Ruvo::Match
