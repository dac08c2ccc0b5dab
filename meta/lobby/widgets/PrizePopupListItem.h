#pragma once
// One entry of the player's real prizes: the prize's name, picture and redeem code, the code
// covered by a button that asks for confirmation before it uncovers it. Selecting the item
// shows its selected graphics and hides the others.
#include <string>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Handle.h"
#include "engine/core/Promise.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Ruvo::Lobby {

class PrizePopupListItem : public Engine::Component {
public:
    Engine::Handle<Engine::UI::Text> _redeemCodeText;
    Engine::Handle<Engine::UI::Text> _itemNameText;
    Engine::Handle<Engine::UI::Image> _itemImage;
    Engine::Handle<Engine::GameObject> _showSecretCodeButton;
    std::vector<Engine::Handle<Engine::GameObject>> _selectedGraphics;
    std::vector<Engine::Handle<Engine::GameObject>> _unselectedGraphics;
    Engine::CallbackList<PrizePopupListItem*> Clicked;
    std::string RedeemCode;  // the code the item stands for

    Engine::UI::Text* RedeemCodeText() const { return _redeemCodeText.Get(); }
    Engine::UI::Text* ItemNameText() const { return _itemNameText.Get(); }
    Engine::UI::Image* ItemImage() const { return _itemImage.Get(); }

    // The item's own button.
    void OnItemButtonClicked() { Clicked.Invoke(this); }
    // A missing graphic is skipped with an error naming the item.
    void SetSelected(bool selected);
    // Asks "Are you sure?" on the shared two-button pop-up; OK uncovers the code.
    Engine::Promise<void> OnShowSecretCodeClicked();
};

}  // namespace Ruvo::Lobby
