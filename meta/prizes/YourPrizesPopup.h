#pragma once
// The pop-up of the player's real prizes: one item per won prize code (its code, the prize's
// name and picture), the first selected at the start, and the submit button that opens the
// claim page for the selected code. The list is built again at every opening. Prize codes reach
// no log. Main thread only.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Promise.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "meta/lobby/widgets/PrizePopupListItem.h"
#include "shell/ui/EndlessLoadingBarController.h"

namespace Ruvo::OutOfMatch::RealPrizes {

class YourPrizesPopup : public Engine::Component {
public:
    static constexpr float LIST_FADE_DURATION = 1.0f;
    static constexpr float IMAGE_FADE_DURATION = 0.5f;

    std::string realPrizeItemTemplate;  // a template whose root carries a PrizePopupListItem
    Engine::Handle<Engine::UI::CanvasGroup> prizeAreaCanvasGroup;
    Engine::Handle<Engine::GameObject> realPrizesContainer;
    Engine::Handle<Ruvo::UI::EndlessLoadingBarController> loadingGraphic;
    Engine::Handle<Engine::GameObject> noPrizesGraphicContainer;
    Engine::Handle<Engine::UI::Button> submitPrizeCodeButton;

    // Shows the pop-up and builds its list once the account's prizes are at hand; resolves then
    // (rejects when they cannot be loaded: the loading bar stays and the list stays hidden).
    Engine::Promise<void> Open();
    void Close() { GetGameObject().SetActive(false); }
    // Opens the claim page for the selected item's code; nothing without a selection.
    void OnSubmitPrizeCodeClicked();
    // Newly won codes (code to prize id) join the account's cached prize codes.
    static void CacheClaimedPrizes(const std::map<std::string, std::string>& prizeCodesToIds);

    void Awake() override;
    void OnDestroy() override;

    const std::vector<Engine::Handle<Lobby::PrizePopupListItem>>& Items() const { return _items; }
    Lobby::PrizePopupListItem* SelectedItem() const { return _selectedItem.Get(); }

private:
    void BuildList();
    void Select(Lobby::PrizePopupListItem* item);

    std::vector<Engine::Handle<Lobby::PrizePopupListItem>> _items;
    Engine::Handle<Lobby::PrizePopupListItem> _selectedItem;
    int _opening = 0;  // counts the openings: only the latest one builds its list
    Engine::UI::ListenerId _submitListener = 0;
    bool _submitBound = false;
};

}  // namespace Ruvo::OutOfMatch::RealPrizes
