/*
 * Builds the banner canvas in code and hands its views to the notification manager.
 * BuildGenericBanner serves twice, as the template for the copies and as the builder of the
 * standing generic view, so both have the same layout. The friend and party banners come from
 * TimedBanner, which makes one lasting view each without a movement animation. The manager's
 * fields have to be filled before its Start runs, because Start reads the view list.
 */
#include "meta/lobby/notifications/InGameNotificationsInstall.h"

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Hierarchy.h"
#include "foundation/game/ProcessRole.h"
#include "meta/lobby/notifications/InGameNotificationManager.h"
#include "shell/ui/templates/PopupBuild.h"

namespace Ruvo::UI::FriendNotifications {

namespace BannerParts {

using namespace Ruvo::UI::Build;
using Engine::Color;

constexpr glm::vec2 kBannerSize{560.0f, 90.0f};
// Keeps the banners above canvases with a lower sorting order.
constexpr int kBannersSortingOrder = 250;

// The banner's plate with its two texts under `holder`; the texts go into `view`.
Engine::GameObject& Plate(Engine::GameObject& holder, NotificationView& view, const Color& tint) {
    auto* plate = Picture(holder, "Banner", Top, {0.0f, -70.0f}, kBannerSize, tint);
    Engine::GameObject& object = plate->GetGameObject();
    // Both texts are 520 wide on a plate of 560, which leaves 20 on each side when centred.
    view._titleText = Engine::Handle<Engine::UI::Text>(Label(object, "Title", Top, {0.0f, -26.0f}, {520.0f, 36.0f}, 26.0f));
    view._friendNameText =
        Engine::Handle<Engine::UI::Text>(Label(object, "FriendName", Bottom, {0.0f, 24.0f}, {520.0f, 32.0f}, 22.0f));
    return object;
}

// A generic banner: glides up from its start while it fades, then removes itself. The two
// points stay put beside the moving plate.
void BuildGenericBanner(Engine::GameObject& root) {
    // Anchors from 0 to 1 stretch the root over its parent, so the Top offsets below count from
    // the parent's upper edge.
    Engine::UI::RectTransform::Of(root)->SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
    auto* group = root.AddComponent<Engine::UI::CanvasGroup>();
    // Banners lie over live screens, so they must let touches through to the buttons beneath.
    group->SetBlocksRaycasts(false);
    group->SetInteractable(false);
    auto* view = root.AddComponent<NotificationView>();
    view->_canvasGroup = Engine::Handle<Engine::UI::CanvasGroup>(group);
    Engine::GameObject& plate = Plate(root, *view, Color{0.1f, 0.12f, 0.2f, 0.9f});
    auto* animation = root.AddComponent<Ruvo::UI::NotificationAnimation>();
    animation->_transformToMove = Engine::Handle<Engine::GameObject>(&plate);
    // PointA has the plate's own offset of -70, so the movement begins without a jump. PointB at
    // 10 lies 80 units higher. Both hang under the root and not under the plate, or they would
    // travel along with it.
    animation->_targetPintA = Engine::Handle<Engine::GameObject>(&Box(root, "PointA", Top, {0.0f, -70.0f}, {1.0f, 1.0f})->GetGameObject());
    animation->_targetPintB = Engine::Handle<Engine::GameObject>(&Box(root, "PointB", Top, {0.0f, 10.0f}, {1.0f, 1.0f})->GetGameObject());
    // The same group covers the whole banner, so plate and texts fade together.
    animation->_canvasGroupToFade = Engine::Handle<Engine::UI::CanvasGroup>(group);
    view->_notificationAnimation = Engine::Handle<Ruvo::UI::NotificationAnimation>(animation);
}

// Sets no _notificationAnimation, unlike the generic banner. The view is reused for each message
// of its type, so it must not be destroyed after showing.
NotificationView* TimedBanner(Engine::GameObject& parent, const std::string& name, const Color& tint) {
    Engine::GameObject& root = Fill(parent, name)->GetGameObject();
    auto* group = root.AddComponent<Engine::UI::CanvasGroup>();
    group->SetBlocksRaycasts(false);
    group->SetInteractable(false);
    auto* view = root.AddComponent<NotificationView>();
    view->_canvasGroup = Engine::Handle<Engine::UI::CanvasGroup>(group);
    Plate(root, *view, tint);
    return view;
}

}  // namespace BannerParts

void CreateInGameNotificationManager() {
    using namespace BannerParts;
    // Makes a repeated call harmless once a manager has started. Instance() is set only in Start,
    // so a second call before that builds another manager, which then destroys itself in its own
    // Start.
    if (ProcessRole::IsDedicatedServer() || InGameNotificationManager::Instance()) return;
    // The check avoids registering the same template name again when the manager is created anew.
    if (!Engine::SceneManager::HasTemplate(GenericNotificationTemplate))
        Engine::SceneManager::RegisterTemplate(GenericNotificationTemplate, BuildGenericBanner);
    Engine::GameObject* root = Engine::UI::CreateUIObject(NotificationManagerObjectName);
    root->AddComponent<Engine::UI::Canvas>()->SetSortingOrder(kBannersSortingOrder);
    auto* manager = root->AddComponent<InGameNotificationManager>();
    Engine::GameObject& generic = Fill(*root, "GenericNotificationView")->GetGameObject();
    // With a template set, this view is not shown itself; it gives each copy its position and
    // rotation.
    BuildGenericBanner(generic);
    manager->_genericViewTemplate = GenericNotificationTemplate;
    // One entry per type, since the manager keeps a single view for each.
    manager->_notificationViewsByType = {
        {NotificationType::GenericNotification, Engine::Handle<NotificationView>(generic.GetComponent<NotificationView>())},
        {NotificationType::FriendNotification,
         Engine::Handle<NotificationView>(TimedBanner(*root, "FriendNotificationView", Color{0.15f, 0.45f, 0.25f, 0.92f}))},
        {NotificationType::PartyNotification,
         Engine::Handle<NotificationView>(TimedBanner(*root, "PartyNotificationView", Color{0.2f, 0.3f, 0.6f, 0.92f}))}};
}

}  // namespace Ruvo::UI::FriendNotifications
