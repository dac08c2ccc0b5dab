/*
 * Registers builders for the banner view, its dots and the prize panel, and fills the two views
 * with data. Each of the two view builders creates the child objects in code and wires them into
 * the component's fields while the root is inactive. The banners come through a promise and may
 * arrive after the view is gone, while the prizes are passed in directly.
 * RegisterTournamentBannerTemplates has to run before the templates are instantiated, including
 * the dot template that the banner view instantiates by name.
 */
#include "meta/tournaments/TournamentBannersInstall.h"

#include "engine/core/ChildObjects.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "meta/tournaments/TournamentBannerView.h"
#include "meta/tournaments/TournamentPrizesDisplayManager.h"
#include "meta/tournaments/TournamentsManager.h"

namespace Ruvo::OutOfMatch::Screens::Tournaments {

namespace {

using Engine::Child;

// The fields are wired before the components wake (they register their listeners then).
void BuildBannerView(Engine::GameObject& root) {
    const bool wasActive = root.ActiveSelf();
    root.SetActive(false);
    auto* view = root.AddComponent<TournamentBannerView>();
    // The slide carries the picture and is what a swap moves and fades; the arrows, the swipe area
    // and the dots hang from the root, so they stay in place.
    auto* slide = Engine::GameObject::Create("Slide", &root);
    view->animationTargetTransform = Engine::UI::RectTransform::Of(*slide);
    view->canvasGroup = slide->AddComponent<Engine::UI::CanvasGroup>();
    view->image = Child<Engine::UI::Image>(*slide, "Picture");
    view->swipeTrigger = Child<Ruvo::Lobby::SwipeTrigger>(root, "Swipe");
    view->scrollLeftButton = Child<Engine::UI::Button>(root, "Left");
    view->scrollRightButton = Child<Engine::UI::Button>(root, "Right");
    view->dotsContainer = Engine::GameObject::Create("Dots", &root);
    view->dotTemplate = TOURNAMENT_BANNER_DOT_TEMPLATE;
    // Restores the earlier state instead of forcing the root on, so a root that came in inactive
    // stays inactive.
    root.SetActive(wasActive);
}

void BuildPrizesDisplay(Engine::GameObject& root) {
    const bool wasActive = root.ActiveSelf();
    // Switched off for the same reason as in the banner view: the components must not wake before
    // their fields are set.
    root.SetActive(false);
    auto* display = root.AddComponent<TournamentPrizesDisplayManager>();
    auto* pictureObject = Engine::GameObject::Create("FirstPrize", &root);
    auto* picture = pictureObject->AddComponent<Ruvo::OutOfMatch::Utils::LoadedImageDisplay>();
    picture->container = pictureObject;
    picture->image = Child<Engine::UI::Image>(*pictureObject, "Picture");
    display->firstPrizeImage = picture;
    display->prizeNameText = Child<Engine::UI::Text>(root, "Name");
    display->prizeText = Child<Engine::UI::Text>(root, "Rank");
    display->nextPrizeButton = Child<Engine::UI::Button>(root, "Next");
    display->previousPrizeButton = Child<Engine::UI::Button>(root, "Previous");
    auto* tooltipObject = Engine::GameObject::Create("Tooltip", &root);
    auto* tooltip = tooltipObject->AddComponent<Ruvo::Lobby::TooltipView>();
    tooltip->_tooltipButton = Child<Engine::UI::Button>(*tooltipObject, "Info");
    auto* bubble = Engine::GameObject::Create("Bubble", tooltipObject);
    tooltip->_container = bubble;
    tooltip->_canvasGroup = bubble->AddComponent<Engine::UI::CanvasGroup>();
    tooltip->_text = Child<Engine::UI::Text>(*bubble, "Text");
    tooltip->_subText = Child<Engine::UI::Text>(*bubble, "SubText");
    tooltip->_orderedRectTransformsToRecalculate = {Engine::UI::RectTransform::Of(*bubble)};
    // Done before the root is restored, so the tooltip starts hidden and does not become active
    // along with the panel.
    tooltipObject->SetActive(false);
    display->tooltipView = tooltip;
    root.SetActive(wasActive);
}

}  // namespace

void RegisterTournamentBannerTemplates() {
    Engine::SceneManager::RegisterTemplate(TOURNAMENT_BANNER_VIEW_TEMPLATE,
                                           [](Engine::GameObject& root) { BuildBannerView(root); });
    Engine::SceneManager::RegisterTemplate(TOURNAMENT_BANNER_DOT_TEMPLATE, [](Engine::GameObject& dot) {
        // The view sets and fades a dot's alpha through this group.
        dot.AddComponent<Engine::UI::CanvasGroup>();
        Child<Engine::UI::Image>(dot, "Dot");
    });
    Engine::SceneManager::RegisterTemplate(TOURNAMENT_PRIZES_DISPLAY_TEMPLATE,
                                           [](Engine::GameObject& root) { BuildPrizesDisplay(root); });
}

Engine::Promise<void> ShowTournamentBanners(TournamentBannerView& view,
                                            std::function<void(const std::string& tournamentId)> onBannerClicked) {
    // Set before the request, so the tap handler is in place by the time the banners arrive.
    view.OnBannerClicked = std::move(onBannerClicked);
    Engine::Handle<TournamentBannerView> handle(&view);
    return TournamentsManager::GetTournamentBanners().Then(
        [handle](const std::vector<TournamentBanner>& banners) {
            // The request can outlive the view; the banners are then dropped.
            if (auto* v = handle.Get()) v->Initialize(banners);
        },
        [](const Engine::Error& error) {
            Engine::Log::Error("Tournament banners not shown: " + Engine::ErrorMessage(error));
            // Thrown on after logging, because a handler that returned normally would turn the
            // failure into a fulfilled promise for the caller.
            std::rethrow_exception(error);
        });
}

void ShowTournamentPrizes(TournamentPrizesDisplayManager& display, const TournamentDataClone& tournament) {
    // Hidden first, so the panel is filled from the hidden state whatever it showed before.
    display.Hide();
    display.Initialize(tournament.Prizes);
}

}  // namespace Ruvo::OutOfMatch::Screens::Tournaments
