/*
 * Shows or hides the counter by switching its own game object, choosing the icon anew at each
 * Activate and skipping an icon or text whose handle is empty.
 */
#include "match/client/ui/PlayerInMatchCurrencyUI.h"

#include "match/client/ui/MatchClientView.h"

namespace Ruvo::Match {

void PlayerInMatchCurrencyUI::Activate() {
    if (auto* icon = _iconImage.Get())
        icon->SetSprite(MatchClientView::Current().IsTournament() ? _diamondsIcon : _ruvoCoinsIcon);
    GetGameObject().SetActive(true);
}

void PlayerInMatchCurrencyUI::Deactivate() { GetGameObject().SetActive(false); }

void PlayerInMatchCurrencyUI::UpdateCurrencyValue(int value) {
    if (auto* text = _currencyText.Get()) text->SetText(std::to_string(value));
}

}  // namespace Ruvo::Match
