#pragma once
// One promotion on screen: its title, text and image in a small layout (image beside the text)
// or a large one (image filling the pop-up), an optional close button and one action button
// that quits the application, opens a shop offer, opens a tournament, opens a web address or
// just closes, the first that the promotion names in that order. It fades in over 0.5 s;
// opening gives a promise that resolves when it closes.
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "meta/shop/PromoPopupManager.h"
#include "shell/ui/BasicPopup.h"

namespace Ruvo::OutOfMatch::LobbyAnnouncements {

class PromoPopup : public Ruvo::UI::BasicPopup {
public:
    static constexpr float FADE_IN_POPUP_TIME = 0.5f;
    static constexpr const char* SHOP_SCENE = "Shop";
    static constexpr const char* TOURNAMENTS_SCENE = "Tournaments";
    static constexpr const char* TOURNAMENT_INFO_SCENE = "Tournament Info";

    // The action the button was given (what a tap does).
    enum class ButtonAction { Close, QuitApp, ShopOffer, Tournament, WebUrl };

    Engine::Handle<Engine::UI::CanvasGroup> _canvasGroup;
    Engine::Handle<Engine::UI::Image> _smallImage;
    Engine::Handle<Engine::UI::Image> _largeImage;
    Engine::Handle<Engine::UI::RectTransform> _smallImageAndTextContainer;
    std::vector<Engine::Handle<Engine::GameObject>> _smallLayoutObjects;
    std::vector<Engine::Handle<Engine::GameObject>> _largeLayoutObjects;
    Engine::Handle<Engine::UI::Button> _closeButton;
    Engine::Handle<Engine::UI::Button> _actionButton;
    Engine::Handle<Engine::UI::Text> _actionButtonText;
    glm::vec2 _smallLayoutButtonPosition{0, -220};
    glm::vec2 _largeLayoutButtonPosition{0, -420};
    Engine::Handle<Engine::UI::RectTransform> _smallImageSizeReference;

    using BasicPopup::Open;
    Engine::Promise<void> OpenAndInitialize(const PromoPopupManager::PromoPopupClientData& data);

    void SetTexts(const std::string& title, const std::string& description);
    void TrySetImages(bool isFullScreenImage, const std::string& spriteUrl);
    void SetMultiFunctionButton(const PromoPopupManager::PromoPopupClientData& data);
    // Fits the small image's picture into the size reference, keeping its aspect ratio.
    void SetImageSize();

    void OpenShopOfferCallback(const std::string& shopOfferId);
    void OpenTournamentCallback();
    Engine::Promise<void> GoToTournament();
    // After the reload: the tournament's info screen when the player holds its ticket, else the
    // tournaments screen (with its enrolment pop-up when the tournament is known).
    static Engine::Promise<void> GoToTournamentWith(const std::string& tournamentId);
    void OpenUrlCallback(const std::string& webUrl);
    void QuitAppCallback();
    void ClosePopupClickedCallback();

    ButtonAction Action() const { return _action; }
    const std::string& TournamentId() const { return _tournamentId; }

private:
    // Takes the listeners off both buttons and closes the pop-up.
    void CloseForAction();

    std::string _tournamentId;
    ButtonAction _action = ButtonAction::Close;
};

// Builds the promotion pop-up's objects on `root` (the template's builder).
void BuildPromoPopup(Engine::GameObject& root);

}  // namespace Ruvo::OutOfMatch::LobbyAnnouncements
