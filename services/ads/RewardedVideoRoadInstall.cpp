/*
 * Puts the road pop-up together in code, object by object, and hands the parts to the component
 * fields that use them. Installing only registers a milestone template and two lobby hooks; the
 * object tree is made when the open hook runs and finds no instance. One milestone builder serves
 * both the template and the large milestone that stands outside the scrolling strip. A new pop-up
 * is returned closed, so opening it is a separate step after building.
 */
#include "services/ads/RewardedVideoRoadInstall.h"

#include <string>

#include "contracts/lobby/LobbyMenuHooks.h"
#include "engine/animation/Animator.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "services/ads/RewardedVideoRoadUIManager.h"

namespace Ruvo::Ads {

namespace {

// The strip's sizes: milestones of a fixed width in a viewport narrower than the strip.
constexpr float MILESTONE_WIDTH = 220.0f;
// Exactly three milestones wide (3 × 220 = 660). With the left padding of 40 and no spacing the
// third ends at 700, so it is cut by 40 until the strip is scrolled.
constexpr float VIEWPORT_WIDTH = 660.0f;
constexpr float STRIP_HEIGHT = 300.0f;
constexpr int STRIP_PADDING = 40;

template <class T>
T* RoadChild(Engine::GameObject& parent, const std::string& name) {
    return Engine::GameObject::Create(name, &parent)->AddComponent<T>();
}

// Reuses the rect transform an object already has and adds one only when none is found, so no
// object gets a second one here.
Engine::UI::RectTransform* RoadRect(Engine::GameObject& object, float width, float height) {
    auto* rect = object.GetComponent<Engine::UI::RectTransform>();
    if (!rect) rect = object.AddComponent<Engine::UI::RectTransform>();
    rect->SetSizeDelta({width, height});
    return rect;
}

// One milestone: its prize, amount, slider and the claimed and unclaimed looks.
void BuildRewardedVideoMilestone(Engine::GameObject& object) {
    RoadRect(object, MILESTONE_WIDTH, STRIP_HEIGHT);
    auto* layout = object.AddComponent<Engine::UI::LayoutElement>();
    // Minimum and preferred width are equal, so the layout group has no room to shrink a
    // milestone.
    layout->SetMinWidth(MILESTONE_WIDTH);
    layout->SetPreferredWidth(MILESTONE_WIDTH);
    auto* milestone = object.AddComponent<RewardedVideoMilestoneController>();
    milestone->_animator = object.AddComponent<Engine::Animator>();
    auto* prize = Engine::GameObject::Create("Prize", &object);
    milestone->_prizeContainer = prize;
    milestone->_prizeImages = {RoadChild<Engine::UI::Image>(*prize, "PrizeImage")};
    milestone->_amountText = RoadChild<Engine::UI::Text>(*prize, "Amount");
    milestone->_slider = RoadChild<Engine::UI::Slider>(object, "Slider");
    milestone->_unclaimedElements = {Engine::GameObject::Create("Unclaimed", &object)};
    milestone->_claimedElements = {Engine::GameObject::Create("Claimed", &object)};
}

RewardedVideoRoadUIManager* OpenRewardedVideoRoad() {
    auto* road = RewardedVideoRoadUIManager::Instance();
    // An existing pop-up is reused; both paths need ActivatePopup because the builder returns a
    // closed one.
    if (!road) road = BuildRewardedVideoRoadPopup();
    road->ActivatePopup();
    return road;
}

}  // namespace

RewardedVideoRoadUIManager* BuildRewardedVideoRoadPopup(Engine::GameObject* parent) {
    auto* root = Engine::GameObject::Create("RewardedVideoRoad", parent);
    root->SetActive(false);  // wakes once its references are in place
    auto* road = root->AddComponent<RewardedVideoRoadUIManager>();
    root->AddComponent<Engine::UI::Canvas>();
    auto* popup = Engine::GameObject::Create("Popup", root);
    road->_popup = popup;
    auto* background = Engine::GameObject::Create("Background", popup);
    road->_background = background;
    road->_canvasGroup = popup->AddComponent<Engine::UI::CanvasGroup>();
    road->_closeButton = RoadChild<Engine::UI::Button>(*background, "Close");
    auto* watch = RoadChild<Engine::UI::Button>(*background, "Watch");
    road->_watchButton = watch;
    auto* graphics = watch->GetGameObject().AddComponent<UI::GenericButtonGraphics>();
    graphics->_buttonEnableGraphic = Engine::GameObject::Create("Enabled", &watch->GetGameObject());
    graphics->_buttonDisableGraphic = Engine::GameObject::Create("Disabled", &watch->GetGameObject());
    road->_watchButtonGraphics = graphics;
    // The click listener holds a handle, not the raw pointer, and checks it on each click: once
    // the road is gone, the click does nothing.
    Engine::Handle<RewardedVideoRoadUIManager> handle(road);
    watch->OnClick().AddListener([handle] {
        if (auto* r = handle.Get()) r->RewardedVideoButtonClickedCallback();
    });
    road->_timeLeftText = RoadChild<Engine::UI::Text>(*background, "TimeLeft");
    road->_tierText = RoadChild<Engine::UI::Text>(*background, "Tier");
    road->_flyingResourcesSource = Engine::GameObject::Create("FlyingResourcesSource", background);

    auto* scroll = RoadChild<Engine::UI::ScrollRect>(*background, "Strip");
    RoadRect(scroll->GetGameObject(), VIEWPORT_WIDTH, STRIP_HEIGHT);
    auto* viewport = Engine::GameObject::Create("Viewport", &scroll->GetGameObject());
    scroll->SetViewport(RoadRect(*viewport, VIEWPORT_WIDTH, STRIP_HEIGHT));
    auto* content = Engine::GameObject::Create("Milestones", viewport);
    auto* contentRect = RoadRect(*content, VIEWPORT_WIDTH, STRIP_HEIGHT);
    // Both horizontal anchors and the pivot sit at the left edge, so the strip grows to the right
    // when the fitter changes its width.
    contentRect->SetAnchorMin({0.0f, 0.0f});
    contentRect->SetAnchorMax({0.0f, 1.0f});
    contentRect->SetPivot({0.0f, 0.5f});
    auto* layout = content->AddComponent<Engine::UI::HorizontalLayoutGroup>();
    layout->SetPadding({STRIP_PADDING, STRIP_PADDING, 0, 0});
    layout->SetChildForceExpandWidth(false);
    auto* fitter = content->AddComponent<Engine::UI::ContentSizeFitter>();
    // The width follows the milestones: five of them without spacing give 40 + 5 × 220 + 40 =
    // 1180, which leaves 1180 - 660 = 520 to scroll.
    fitter->SetHorizontalFit(Engine::UI::ContentSizeFitter::FitMode::PreferredSize);
    scroll->SetContent(contentRect);
    scroll->SetHorizontal(true);
    scroll->SetVertical(false);
    road->_scrollRect = scroll;
    road->_layoutGroup = layout;
    road->_milestonesContainer = content;

    auto* big = Engine::GameObject::Create("BigMilestone", background);
    BuildRewardedVideoMilestone(*big);
    road->_bigMilestone = big->GetComponent<RewardedVideoMilestoneController>();

    // Switched off before the root is switched on, so the root's own components wake with their
    // fields set while the pop-up's contents stay hidden.
    popup->SetActive(false);
    root->SetActive(true);
    return road;
}

void InstallRewardedVideoRoadUI() {
    Engine::SceneManager::RegisterTemplate(RewardedVideoRoadUIManager::MILESTONE_TEMPLATE,
                                           [](Engine::GameObject& object) { BuildRewardedVideoMilestone(object); });
    LobbyMenuHooks::OpenRewardedVideoRoadPopup = [] { OpenRewardedVideoRoad(); };
    // Asked on the class, so the menu can have its count before a pop-up has been built.
    LobbyMenuHooks::RewardedVideoRoadNotificationCount = [] { return RewardedVideoRoadUIManager::NotificationCount(); };
}

}  // namespace Ruvo::Ads
