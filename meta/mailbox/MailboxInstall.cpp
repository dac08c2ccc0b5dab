/*
 * Builds the mailbox's object trees in code and connects the mailbox to the claim and tournament
 * contracts. InstallMailbox registers a row template and a scene builder, which run when a row or
 * the scene is created, and fills the hooks through which other modules claim a mail's rewards or
 * look up its tournament. Rows and the open mail share one builder, so both have the same widgets
 * and differ in display type and button. Installation has to happen before the scene is opened or
 * a hook is called.
 */
#include "meta/mailbox/MailboxInstall.h"

#include <memory>
#include <optional>
#include <string>

#include "contracts/account/MailClaims.h"
#include "contracts/tournaments/MailboxHooks.h"
#include "engine/core/ChildObjects.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "meta/account/ClaimRewardUtils.h"
#include "meta/mailbox/MailboxManager.h"
#include "meta/mailbox/MailboxScreenManager.h"

namespace Ruvo::OutOfMatch::Screens::Mailbox {

namespace {

using Engine::Child;
using Engine::ChildObject;

// The display component sits on the slot object itself and also uses it as its container, with
// picture and caption as children.
Utils::LoadedImageDisplay* ImageSlot(Engine::GameObject& parent, const std::string& name) {
    auto* object = ChildObject(parent, name);
    auto* display = object->AddComponent<Utils::LoadedImageDisplay>();
    display->container = object;
    display->image = Child<Engine::UI::Image>(*object, "Picture");
    display->text = Child<Engine::UI::Text>(*object, "Caption");
    return display;
}

// Creates the child objects and stores them in the item's fields; the item has no content until a
// mail is shown in it. The caller adds nothing further, and finds the item again with
// GetComponent.
void BuildDisplayItem(Engine::GameObject& object, MessageDisplayType type) {
    auto* item = object.AddComponent<MailboxMessageDisplayItem>();
    item->displayType = type;
    item->container = &object;
    item->selectedGraphic = ChildObject(object, "Selected");
    // Starts unselected, since a new row is not the open mail.
    item->selectedGraphic.Get()->SetActive(false);
    item->readBackgroundGraphic = ChildObject(object, "ReadBackground");
    item->unreadBackgroundGraphic = ChildObject(object, "UnreadBackground");
    item->regularBackgroundContainer = ChildObject(object, "RegularBackground");
    item->tournamentBackgroundContainer = ChildObject(object, "TournamentBackground");
    item->headerText = Child<Engine::UI::Text>(object, "Header");
    item->dateText = Child<Engine::UI::Text>(object, "Date");
    auto* body = ChildObject(object, "Body");
    // The layout group stacks what is inside the body, and the item keeps the body's rectangle
    // rather than its object.
    body->AddComponent<Engine::UI::VerticalLayoutGroup>();
    item->bodyContainer = Engine::UI::RectTransform::Of(*body);
    item->bodyText = Child<Engine::UI::Text>(*body, "Text");
    item->youWinText = Child<Engine::UI::Text>(object, "YouWin");
    item->bigImageDisplayItem = ImageSlot(object, "BigImage");
    auto* images = ChildObject(object, "Images");
    images->AddComponent<Engine::UI::HorizontalLayoutGroup>();
    item->imagesContainer = images;
    // Makes Image0, Image1 and Image2 in this order, so list position and name agree; a mail's
    // pictures beyond three have no slot here.
    for (int i = 0; i < 3; ++i) item->imageDisplayItems.emplace_back(ImageSlot(*images, "Image" + std::to_string(i)));
    item->starsSprite = STARS_SPRITE;
    // A row is its own button; the open mail's button claims.
    auto* button = type == MessageDisplayType::ListItem ? object.AddComponent<Engine::UI::Button>()
                                                        : Child<Engine::UI::Button>(object, "Claim");
    item->button = button;
    // The click listener holds a handle instead of the raw pointer, so a click after the item is
    // destroyed does nothing.
    Engine::Handle<MailboxMessageDisplayItem> handle(item);
    button->OnClick().AddListener([handle] {
        if (auto* i = handle.Get()) i->OnButtonClicked();
    });
}

// A counter needs its text child assigned before it can show a number; comma separation is
// switched on for both coins and gems.
Ruvo::UI::NumericProgressUI* Counter(Engine::GameObject& parent, const std::string& name) {
    auto* counter = Child<Ruvo::UI::NumericProgressUI>(parent, name);
    counter->_numericText = Child<Engine::UI::Text>(counter->GetGameObject(), "Value");
    counter->_isApplyCommaSeparation = true;
    return counter;
}

// Assembles the whole screen in one pass: the scrolling list, the open mail, the empty state, the
// navigation buttons, the refresh graphic and the counters. Later parts use earlier ones, so the
// order matters.
void BuildMailboxScreen() {
    auto* root = Engine::GameObject::Create(MailboxScreenManager::SCENE_NAME);
    auto* screen = root->AddComponent<MailboxScreenManager>();
    screen->_canvases = {root->AddComponent<Engine::UI::Canvas>()};
    auto* list = ChildObject(*root, "List");
    auto* scroll = list->AddComponent<Engine::UI::ScrollRect>();
    // The list scrolls vertically only; rows are added under Content, which the viewport shows a
    // part of.
    scroll->SetHorizontal(false);
    scroll->SetVertical(true);
    auto* viewport = ChildObject(*list, "Viewport");
    auto* content = ChildObject(*viewport, "Content");
    content->AddComponent<Engine::UI::VerticalLayoutGroup>();
    scroll->SetViewport(Engine::UI::RectTransform::Of(*viewport));
    scroll->SetContent(Engine::UI::RectTransform::Of(*content));
    screen->messageListScrollRect = scroll;
    // The end of a drag on the list ends the pull-down gesture.
    Engine::Handle<MailboxScreenManager> handle(screen);
    Engine::UI::EventTrigger::Entry dragEnd;
    dragEnd.eventID = Engine::UI::EventTriggerType::EndDrag;
    dragEnd.callback.AddListener([handle](Engine::UI::PointerEventData&) {
        if (auto* s = handle.Get()) s->OnListDragEnded();
    });
    // The entry is complete, with its event type and listener, before it is moved into the trigger
    // list; it must not be used after that.
    list->AddComponent<Engine::UI::EventTrigger>()->Triggers().push_back(std::move(dragEnd));
    screen->displayItemContainer = content;
    // Rows are created later by this name, which InstallMailbox registers as a template.
    screen->displayItemTemplate = MESSAGE_ROW_TEMPLATE;
    auto* detail = ChildObject(*root, "SelectedMessage");
    // The same builder as for rows, but as OpenMessage, so its button becomes a separate Claim
    // child instead of the whole object.
    BuildDisplayItem(*detail, MessageDisplayType::OpenMessage);
    screen->selectedMessage = detail->GetComponent<MailboxMessageDisplayItem>();
    screen->emptyGraphicsContainer = ChildObject(*root, "Empty");
    screen->backButton = Child<Engine::UI::Button>(*root, "Back");
    screen->menuButton = Child<Engine::UI::Button>(*root, "MenuButton");
    auto* refresh = Child<Engine::UI::CanvasGroup>(*root, "Refresh");
    // Fully transparent at first, so the refresh graphic does not show on a screen that has just
    // been built.
    refresh->SetAlpha(0.0f);
    screen->refreshGraphicsCanvasGroup = refresh;
    screen->ruvoCoinsNumericProgress = Counter(*root, "Coins");
    screen->gemsNumericProgress = Counter(*root, "Gems");
    auto* positions = Child<Ruvo::UI::FlyingResourcesPositionsData>(*root, "FlyingResources");
    // Gains fly to the two counters. Both must already be assigned to the screen, because their
    // handles are dereferenced here without a check.
    positions->_flyingResourcesEndPositionDatas = {
        {Ruvo::UI::FlyingResourceType::RuvoCoins, &screen->ruvoCoinsNumericProgress.Get()->GetGameObject()},
        {Ruvo::UI::FlyingResourceType::Gems, &screen->gemsNumericProgress.Get()->GetGameObject()}};
    // One start position, backed by a child of its own that can be moved.
    positions->_flyingResourcesStartPositionDatas = {
        {Ruvo::UI::FlyingResourceStartPositionType::Match, ChildObject(positions->GetGameObject(), "Start")}};
    screen->flyingResourcesPositionsData = positions;
}

// The claim flow's view of a cached mail.
std::shared_ptr<Account::ClaimMailMessage> ClaimMessage(const Account::MailPackageClaim& claim) {
    // Copies only what a package claim carries; the remaining fields of the message keep their
    // defaults.
    auto message = std::make_shared<Account::ClaimMailMessage>();
    message->id = claim.mailId;
    message->metadata.claimable_package_id = claim.packageId;
    message->metadata.tournament_id = claim.tournamentId;
    message->metadata.is_local_tournament = claim.isLocalTournament;
    return message;
}

// The stars variant is chosen by the claim's type and carries a ticket id in place of the package
// and tournament ids.
std::shared_ptr<Account::ClaimMailMessage> ClaimMessage(const Account::MailStarsClaim& claim) {
    auto message = std::make_shared<Account::ClaimMailMessage>();
    message->id = claim.mailId;
    message->metadata.ticket_id = claim.ticketId;
    message->metadata.is_local_tournament = claim.isLocalTournament;
    return message;
}

}  // namespace

void InstallMailbox() {
    // Only registers the builder; it runs for each row made from the template.
    Engine::SceneManager::RegisterTemplate(MESSAGE_ROW_TEMPLATE, [](Engine::GameObject& row) {
        BuildDisplayItem(row, MessageDisplayType::ListItem);
    });
    Engine::SceneManager::RegisterScene(MailboxScreenManager::SCENE_NAME, [](Engine::Scene&) { BuildMailboxScreen(); });
    // The origin crosses the contract as an int and is cast back without a check, so callers must
    // pass the value of a ReceivedResourcesOrigin member.
    Account::MailClaims::ClaimPrizePackage = [](const Account::MailPackageClaim& claim, int origin) {
        return Account::ClaimRewardUtils::ClaimPrizePackageFromMessage(ClaimMessage(claim),
                                                                       static_cast<Ruvo::UI::ReceivedResourcesOrigin>(origin));
    };
    Account::MailClaims::ClaimTournamentStars = [](const Account::MailStarsClaim& claim, int origin) {
        return Account::ClaimRewardUtils::ClaimTournamentStarsFromMessage(
            ClaimMessage(claim), static_cast<Ruvo::UI::ReceivedResourcesOrigin>(origin));
    };
    // Distinguishes a failed lookup from a mail without a tournament: the first gives nullopt, the
    // second an optional that holds whatever id the mail has, even an empty one.
    MailboxHooks::CachedMessageTournamentId = [](const std::string& mailId) -> std::optional<std::string> {
        try {
            return MailboxManager::GetCachedMessage(mailId)->metadata.tournament_id;
        } catch (const std::exception&) {
            // The exception stops here, so callers of the hook can treat a mail that is not cached
            // as an ordinary result.
            return std::nullopt;
        }
    };
}

}  // namespace Ruvo::OutOfMatch::Screens::Mailbox
