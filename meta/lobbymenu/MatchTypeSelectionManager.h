/*
 * Holds the scene's widget references and the state that ties cards to their listeners. The scene
 * callbacks drive everything: activation fills and subscribes the cards, deactivation or unloading
 * unsubscribes them. Through ILobbyMenuInterface the screen also lends its coin and gem counters
 * to code that works with any lobby screen, such as the announcements shown on activation.
 */
#pragma once
// The screen on which the player picks the lobby's match type (scene "MatchTypeSelection"):
// one card per configured match type, the selectable ones first, each with its box claim.
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "contracts/lobby/FlyingResourcesPositionsData.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "meta/lobby/widgets/TimerController.h"
#include "meta/account/RuvoAccount.h"
#include "meta/lobby/announcements/ILobbyMenuInterface.h"
#include "meta/lobbymenu/MatchTypeSelectionCard.h"
#include "shell/scenes/RuvoSingleSceneManager.h"
#include "shell/ui/progress/NumericProgressUI.h"

namespace Ruvo::Lobby {

class MatchTypeSelectionManager : public Helpers::RuvoSingleSceneManager, public ILobbyMenuInterface {
public:
    static constexpr const char* SCENE = "MatchTypeSelection";

    Engine::Handle<Engine::GameObject> _matchTypesCardContainer;
    // The registered template each card is made from.
    std::string _matchTypeSelectionCardTemplate;
    Engine::Handle<Engine::UI::ScrollRect> _scrollRect;
    Engine::Handle<TimerController> _poolRefillTimerController;
    Engine::Handle<UI::FlyingResourcesPositionsData> _flyingResourcesPositionsData;
    Engine::Handle<Engine::UI::Button> _backButton;
    Engine::Handle<Engine::UI::Button> _menuButton;
    Engine::Handle<UI::NumericProgressUI> _ruvoCoinsNumericProgress;
    Engine::Handle<UI::NumericProgressUI> _gemsNumericProgress;

    void Start() override;

    std::string SceneName() const override { return SCENE; }
    void OnSceneActivated() override;
    void OnSceneDeactivatedOrUnloaded() override;

    UI::NumericProgressUI* RuvoCoinsProgressUI() override { return _ruvoCoinsNumericProgress.Get(); }
    UI::NumericProgressUI* GemsProgressUI() override { return _gemsNumericProgress.Get(); }

    // Static, as is the sorted list below, so both can be asked without an instance of the screen.
    static bool IsMatchTypeAvailable(const std::string& matchTypeId);
    static std::vector<std::string> GetSortedMatchTypeIds();
    Account::RuvoAccount Account() const;
    const std::vector<Engine::Handle<Lobby::MatchTypeSelectionCard>>& Cards() const { return _matchTypeSelectionCards; }

private:
    void CreateCards();
    void OnCardClicked(const std::string& matchTypeId);
    void OnClaimClicked(Lobby::MatchTypeSelectionCard* card);
    void Unsubscribe();

    // The two callback ids are valid only on the card they came from, so they are kept together
    // with its handle for removal.
    struct Subscription {
        Engine::Handle<Lobby::MatchTypeSelectionCard> card;
        Engine::CallbackId clicked{}, claim{};
    };
    // In the order of GetSortedMatchTypeIds at the last binding; activation relies on the
    // positions when it gives cards their ids.
    std::vector<Engine::Handle<Lobby::MatchTypeSelectionCard>> _matchTypeSelectionCards;
    // Holds entries only for cards of available match types, and is emptied by Unsubscribe.
    std::vector<Subscription> _subscriptions;
    Engine::UI::ListenerId _backId{}, _menuId{};
    // Set as soon as CreateCards begins, so the second of Start and OnSceneActivated does not
    // build the cards again.
    bool _created = false;
};

}  // namespace Ruvo::Lobby
