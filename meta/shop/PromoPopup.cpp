/*
 * Fills a pop-up from one promotion's data, opens it, and carries out what the player taps.
 * OpenAndInitialize sets texts, images and buttons before opening; a tap then goes through
 * CloseForAction, which disarms the buttons and closes, and afterwards starts the scene change,
 * link or quit. Work that finishes later (fade, download, tournament reload) must not rely on the
 * pop-up still existing, so it holds handles that are checked on use, or copies of the ids.
 * BuildPromoPopup assembles the same objects in code.
 */
#include "meta/shop/PromoPopup.h"

#include "contracts/tournaments/TournamentsScreenHooks.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/ui/LayoutRebuilder.h"
#include "foundation/pemrik/PromiseUtils.h"
#include "foundation/pemrik/TweenUtils.h"
#include "meta/shop/IShopScreen.h"
#include "meta/shop/ImageFitting.h"
#include "meta/shop/RuvoShopUtils.h"
#include "meta/tournaments/TournamentDataUtils.h"
#include "meta/tournaments/TournamentsManager.h"
#include "meta/utils/ImageDownloadUtils.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "shell/ui/EndlessLoadingBarController.h"

namespace Ruvo::OutOfMatch::LobbyAnnouncements {

namespace {

using Scenes = Ruvo::Helpers::RuvoScenesManager;
using Tournaments = Screens::Tournaments::TournamentDataUtils;

// Handles whose object is gone are skipped.
void SetAllActive(const std::vector<Engine::Handle<Engine::GameObject>>& objects, bool active) {
    for (const auto& o : objects)
        if (auto* object = o.Get()) object->SetActive(active);
}

}  // namespace

// The returned promise is the one from Open, so the caller learns of the closing and not of the
// end of the fade or the image download, which run on their own.
Engine::Promise<void> PromoPopup::OpenAndInitialize(const PromoPopupManager::PromoPopupClientData& data) {
    if (auto* group = _canvasGroup.Get()) {
        group->SetAlpha(0);
        // The timer can outlast the pop-up, so its callbacks look the group up through a handle
        // each time.
        Engine::Handle<Engine::UI::CanvasGroup> handle(group);
        // On the shared runner: the pop-up is still hidden until it opens below.
        auto timer = Pemrik::TWeener::TweenUtils::Timer(FADE_IN_POPUP_TIME);
        timer.Update([handle](float progress) {
            if (auto* g = handle.Get()) g->SetAlpha(progress);
        });
        // Settles on full opacity whatever the last progress value was.
        timer.Then([handle] {
            if (auto* g = handle.Get()) g->SetAlpha(1);
        });
    }
    SetTexts(data.Title, data.Description);
    TrySetImages(data.IsFullScreenImage, data.SpriteUrl);
    if (auto* close = _closeButton.Get()) {
        close->GetGameObject().SetActive(data.HasCloseButton);
        // Clearing first keeps a second initialization from stacking listeners, which would run
        // the callback twice for one tap.
        close->OnClick().RemoveAllListeners();
        Engine::Handle<PromoPopup> self(this);
        close->OnClick().AddListener([self] {
            if (auto* p = self.Get()) p->ClosePopupClickedCallback();
        });
    }
    SetMultiFunctionButton(data);
    if (auto* button = _actionButton.Get()) {
        // The button takes the small layout's position only with a description and an image that
        // is not full screen. A promotion with an image but no description gets the large layout's
        // position, although its image is shown in the small layout.
        const bool smallAnchor = !data.Description.empty() && !data.IsFullScreenImage && !data.SpriteUrl.empty();
        Engine::UI::RectTransform::Of(button->GetGameObject())
            ->SetAnchoredPosition(smallAnchor ? _smallLayoutButtonPosition : _largeLayoutButtonPosition);
    }
    return Open();
}

void PromoPopup::SetTexts(const std::string& title, const std::string& description) {
    ShowTitle(title);
    if (auto* text = DescriptionText.Get()) {
        text->SetText(description);
        text->GetGameObject().SetActive(!description.empty());
    }
}

// Switches to one layout at a time, or to neither without an image address, then starts the
// download. The pop-up does not wait for the picture: a failed download is only logged and the
// rest stays usable.
void PromoPopup::TrySetImages(bool isFullScreenImage, const std::string& spriteUrl) {
    if (spriteUrl.empty()) {
        SetAllActive(_smallLayoutObjects, false);
        SetAllActive(_largeLayoutObjects, false);
    } else {
        SetAllActive(_largeLayoutObjects, isFullScreenImage);
        SetAllActive(_smallLayoutObjects, !isFullScreenImage);
        Engine::UI::Image* image = isFullScreenImage ? _largeImage.Get() : _smallImage.Get();
        Engine::Handle<PromoPopup> self(this);
        // Shared because this method returns before the download ends; the capture in the success
        // callback keeps the sequence alive until then.
        auto sequence = std::make_shared<Engine::Sequence>();
        Utils::ImageDownloadUtils::DownloadAndFadeImage(spriteUrl, image, *sequence, FADE_IN_POPUP_TIME, nullptr)
            .Then(
                [self, isFullScreenImage, sequence] {
                    // The fit needs the picture's pixel size, so it can run only after the
                    // download. The large image is not resized here.
                    if (auto* p = self.Get(); p && !isFullScreenImage) p->SetImageSize();
                },
                [](const Engine::Error& error) {
                    Engine::Log::Warning("PromoPopup: image not shown: " + Engine::ErrorMessage(error));
                });
    }
    Engine::Handle<Engine::UI::RectTransform> container = _smallImageAndTextContainer;
    // The rebuild waits a frame, so it measures the container after the text, active states and
    // button have been set by the rest of the initialization.
    Pemrik::Utils::PromiseUtils::WaitFrames(1).Then([container] {
        if (auto* rect = container.Get()) Engine::UI::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
    });
}

void PromoPopup::SetImageSize() { Screens::Shop::FitImageToReference(_smallImage.Get(), _smallImageSizeReference.Get()); }

// Gives the button exactly one action. The branches are exclusive, so a promotion naming both an
// offer and a tournament opens the offer and the tournament is ignored; one that names nothing
// gets a plain close button. `data` belongs to the caller, so what a later tap needs is copied
// into the listener or into a field.
void PromoPopup::SetMultiFunctionButton(const PromoPopupManager::PromoPopupClientData& data) {
    auto* button = _actionButton.Get();
    if (!button) return;
    button->OnClick().RemoveAllListeners();
    if (auto* text = _actionButtonText.Get()) text->SetText(data.ButtonText);
    Engine::Handle<PromoPopup> self(this);
    if (data.IsButtonCloseApp) {
        _action = ButtonAction::QuitApp;
        button->OnClick().AddListener([self] {
            if (auto* p = self.Get()) p->QuitAppCallback();
        });
    } else if (!data.ShopOfferId.empty()) {
        _action = ButtonAction::ShopOffer;
        button->OnClick().AddListener([self, id = data.ShopOfferId] {
            if (auto* p = self.Get()) p->OpenShopOfferCallback(id);
        });
    } else if (!data.TournamentId.empty()) {
        _action = ButtonAction::Tournament;
        // Kept in a field, not in the listener, because GoToTournament and OpenTournamentCallback
        // both read it from there.
        _tournamentId = data.TournamentId;
        button->OnClick().AddListener([self] {
            if (auto* p = self.Get()) p->OpenTournamentCallback();
        });
    } else if (!data.WebUrl.empty()) {
        _action = ButtonAction::WebUrl;
        button->OnClick().AddListener([self, url = data.WebUrl] {
            if (auto* p = self.Get()) p->OpenUrlCallback(url);
        });
    } else {
        _action = ButtonAction::Close;
        button->OnClick().AddListener([self] {
            if (auto* p = self.Get()) p->ClosePopupClickedCallback();
        });
    }
}

// Listeners come off before the closing starts, so a second tap while the pop-up goes away cannot
// run an action again. The buttons stay dead until the next initialization adds listeners.
void PromoPopup::CloseForAction() {
    if (auto* close = _closeButton.Get()) close->OnClick().RemoveAllListeners();
    if (auto* button = _actionButton.Get()) button->OnClick().RemoveAllListeners();
    CloseCallback();
}

void PromoPopup::OpenShopOfferCallback(const std::string& shopOfferId) {
    CloseForAction();
    // The live shop screen is looked up only once the scene is active, since it is set by the
    // screen itself. If the shop has no button for the offer, the player just stays in the shop.
    Scenes::ActivateScene(SHOP_SCENE).Then([shopOfferId] {
        auto* shop = Screens::Shop::RuvoShopUtils::LiveShopScreen;
        if (!shop) return;
        if (shop->GoToShopOffer(shopOfferId)) shop->OpenShopOfferPopup(shopOfferId);
    });
}

// Reloads the tournaments before choosing a screen, because the ticket and the list may have
// changed since the promotion was loaded. Both outcomes go on to GoToTournamentWith: after a
// failed reload the data already held decides.
void PromoPopup::OpenTournamentCallback() {
    CloseForAction();
    if (auto* bar = Ruvo::UI::EndlessLoadingBarController::Instance())
        bar->Show(Ruvo::UI::EndlessLoadingBarController::LOADER_PRE_ACTIVATION_DELAY);
    // Copied because the pop-up may be destroyed before the reload ends; for the same reason the
    // continuation is a static method.
    const std::string id = _tournamentId;
    Tournaments::LoadTournamentsData().Then(
        [id](bool) {
            PromoPopup::GoToTournamentWith(id);
        },
        [id](const Engine::Error& error) {
            Engine::Log::Error("PromoPopup: tournaments not reloaded: " + Engine::ErrorMessage(error));
            PromoPopup::GoToTournamentWith(id);
        });
}

Engine::Promise<void> PromoPopup::GoToTournament() { return GoToTournamentWith(_tournamentId); }

Engine::Promise<void> PromoPopup::GoToTournamentWith(const std::string& tournamentId) {
    // Ends the loading bar that OpenTournamentCallback requested, before any of the exits below,
    // so that no path leaves it on screen.
    if (auto* bar = Ruvo::UI::EndlessLoadingBarController::Instance()) bar->Hide(true);
    // An unknown tournament still leads somewhere: the general list, without an enrolment pop-up.
    if (!Tournaments::GetIsTournamentDataExists(tournamentId)) {
        Engine::Log::Error("Tournament " + tournamentId + " not found");
        return Scenes::ActivateScene(TOURNAMENTS_SCENE);
    }
    const auto tournament = Tournaments::GetDataByTournamentId(tournamentId);
    if (tournament.HasTicket) {
        // Selected before the scene is activated, so the choice is already in place when the info
        // screen starts.
        Screens::Tournaments::TournamentsManager::SetLastSelectedTournamentId(tournamentId);
        return Scenes::ActivateScene(TOURNAMENT_INFO_SCENE);
    }
    // Without a ticket the player must enrol first; the enrolment pop-up belongs to the
    // tournaments scene, so it is opened after that scene is active.
    return Scenes::ActivateScene(TOURNAMENTS_SCENE).Then([tournamentId] {
        TournamentsScreenHooks::OpenEnrolmentPopup(tournamentId);
    });
}

void PromoPopup::OpenUrlCallback(const std::string& webUrl) {
    CloseForAction();
    Engine::Application::OpenURL(webUrl);
}

void PromoPopup::QuitAppCallback() {
    CloseForAction();
    Engine::Application::Quit();
}

void PromoPopup::ClosePopupClickedCallback() { CloseForAction(); }

// Assigns the handles that the methods above read. The title and both buttons hang directly on the
// root, outside the two layouts, so switching layouts does not hide them.
void BuildPromoPopup(Engine::GameObject& root) {
    using Engine::GameObject;
    auto* popup = root.AddComponent<PromoPopup>();
    popup->_canvasGroup = root.AddComponent<Engine::UI::CanvasGroup>();
    popup->TitleText = GameObject::Create("Title", &root)->AddComponent<Engine::UI::Text>();
    auto* smallLayout = GameObject::Create("SmallLayout", &root);
    popup->_smallImageAndTextContainer = Engine::UI::RectTransform::Of(*smallLayout);
    popup->_smallLayoutObjects.emplace_back(smallLayout);
    auto* smallImage = GameObject::Create("SmallImage", smallLayout);
    popup->_smallImage = smallImage->AddComponent<Engine::UI::Image>();
    auto* reference = GameObject::Create("SmallImageSize", smallLayout);
    auto* referenceRect = Engine::UI::RectTransform::Of(*reference);
    // The box the small picture is fitted into: a 720x360 picture ends up 360x180.
    referenceRect->SetSizeDelta({360, 360});
    popup->_smallImageSizeReference = referenceRect;
    popup->DescriptionText = GameObject::Create("Description", smallLayout)->AddComponent<Engine::UI::Text>();
    auto* largeLayout = GameObject::Create("LargeLayout", &root);
    popup->_largeLayoutObjects.emplace_back(largeLayout);
    popup->_largeImage = GameObject::Create("LargeImage", largeLayout)->AddComponent<Engine::UI::Image>();
    popup->_closeButton = GameObject::Create("CloseButton", &root)->AddComponent<Engine::UI::Button>();
    auto* action = GameObject::Create("ActionButton", &root);
    popup->_actionButton = action->AddComponent<Engine::UI::Button>();
    popup->_actionButtonText = GameObject::Create("Text", action)->AddComponent<Engine::UI::Text>();
    // Left inactive so that nothing shows before the pop-up is filled and opened.
    root.SetActive(false);
}

}  // namespace Ruvo::OutOfMatch::LobbyAnnouncements
