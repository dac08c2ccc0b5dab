/*
 * Switches a prize entry between its two sets of graphics and uncovers its redeem code after a
 * confirmation. The code is uncovered by hiding the button that covers it, and that happens only
 * in the continuation of the shared pop-up's promise, once the pop-up's last close type tells
 * which button was pressed.
 */
#include "meta/lobby/widgets/PrizePopupListItem.h"

#include "engine/core/Log.h"
#include "meta/lobby/widgets/Generic2ButtonPopup.h"

namespace Ruvo::Lobby {

void PrizePopupListItem::SetSelected(bool selected) {
    auto apply = [&](std::vector<Engine::Handle<Engine::GameObject>>& list, bool active) {
        for (auto& g : list) {
            if (auto* o = g.Get()) o->SetActive(active);
            else Engine::Log::Error("PrizePopupListItem " + GetGameObject().Name() + ": a selection graphic is missing");
        }
    };
    apply(_selectedGraphics, selected);
    apply(_unselectedGraphics, !selected);
}

Engine::Promise<void> PrizePopupListItem::OnShowSecretCodeClicked() {
    auto* popup = Generic2ButtonPopup::Shared();
    if (!popup) {
        Engine::Log::Error("PrizePopupListItem: no two-button pop-up to confirm with");
        return Engine::Promise<void>::Resolved();
    }
    // Handles instead of raw pointers, since the item or the pop-up may be destroyed while the
    // question is open; the continuation then gets null and stops.
    Engine::Handle<PrizePopupListItem> self(this);
    Engine::Handle<Generic2ButtonPopup> asked(popup);
    return popup
        ->Open("Are you sure?", "Clicking OK will show the secret redeem code for this prize", "OK", "Cancel", true,
               Generic2ButtonPopup::ButtonColor::Green, Generic2ButtonPopup::ButtonColor::Red)
        .Then([self, asked] {
            auto* item = self.Get();
            auto* popup = asked.Get();
            if (!item || !popup || popup->LastCloseType != Generic2ButtonPopup::CloseType::Button1) return;
            if (auto* b = item->_showSecretCodeButton.Get()) b->SetActive(false);
        });
}

}  // namespace Ruvo::Lobby
