/*
 * Fills one mail view from a parameters value, which it keeps so that Refresh can run the same
 * path again and pick up changes to the shared mail. Initialize writes the texts, lets ShowImages
 * decide where the stars go, and finishes with the read look and the background. Text, button and
 * picture handles are checked before use, so a template can do without them.
 */
#include "meta/mailbox/MailboxMessageDisplayItem.h"

#include "engine/core/Routine.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/HandleSetters.h"

namespace Ruvo::OutOfMatch::Screens::Mailbox {

namespace {

using Engine::UI::SetActive;

// The handle is resolved after the wait, because the body may have been destroyed during that
// frame.
Engine::Routine RebuildNextFrame(Engine::Handle<Engine::UI::RectTransform> rect) {
    co_await Engine::NextFrame{};
    if (auto* r = rect.Get()) Engine::UI::LayoutRebuilder::ForceRebuildLayoutImmediate(r);
}

}  // namespace

void MailboxMessageDisplayItem::Initialize(const MessageDisplayParameters& parameters) {
    // On Refresh the argument is _parameters itself, so this is a self-assignment. Do not clear
    // _parameters in this method while the argument is still being read.
    _parameters = parameters;
    _mailId = parameters.Id();
    _onClickedCallback = parameters.OnClickedCallback;
    // Without a mail only the parameters, id and callback are replaced; the texts and pictures
    // stay as they were.
    if (!parameters.Mail) return;
    // Kept in a field because SetRead, called below, writes the header again and needs the plain
    // text.
    _header = parameters.Header();
    if (auto* t = headerText.Get()) t->SetText(_header);
    if (auto* t = dateText.Get()) t->SetText(parameters.Date());
    if (auto* t = bodyText.Get()) t->SetText(parameters.Body());
    // Only the open mail ties its button to the claims; a list row's button is left alone.
    if (displayType == MessageDisplayType::OpenMessage)
        if (auto* b = button.Get()) b->GetGameObject().SetActive(parameters.HasAnythingToClaim());
    ShowImages(parameters.BigImageUrl(), parameters.ImageUrls(), parameters.Stars());
    if (bodyContainer && GetGameObject().ActiveInHierarchy()) StartRoutine(RebuildNextFrame(bodyContainer));
    SetRead(parameters.Status() == Harlo::Quindle::Lobby::Mailbox::MailboxMailStatus::Read);
    const bool tournament = parameters.IsTournamentMessage();
    SetActive(regularBackgroundContainer, !tournament);
    SetActive(tournamentBackgroundContainer, tournament);
}

// Gives the stars one place. With a big picture they go to the small slots; without one, 12 stars
// appear in the big slot as the stars sprite with the text "12", and the small slots are told 0 so
// they do not repeat them.
void MailboxMessageDisplayItem::ShowImages(const std::string& bigImageUrl, const std::vector<std::string>& imageUrls,
                                           int stars) {
    if (auto* caption = youWinText.Get())
        caption->GetGameObject().SetActive(stars > 0 || !bigImageUrl.empty() || !imageUrls.empty());
    auto* big = bigImageDisplayItem.Get();
    if (!bigImageUrl.empty()) {
        if (big) {
            big->TryShowImage(bigImageUrl);
            big->SetText("");
        }
        ShowSmallImages(imageUrls, stars);
        return;
    }
    if (big) {
        if (stars > 0) {
            big->SetSprite(starsSprite);
            big->SetText(std::to_string(stars));
        } else {
            big->SetSprite("");
        }
    }
    ShowSmallImages(imageUrls, 0);
}

void MailboxMessageDisplayItem::ShowSmallImages(const std::vector<std::string>& imageUrls, int stars) {
    if (!imagesContainer || imageDisplayItems.empty()) return;
    // An item can be filled again with another mail, so slots switched on earlier have to be
    // hidden here.
    if (imageUrls.empty() && stars == 0) {
        for (const auto& slot : imageDisplayItems)
            if (auto* s = slot.Get()) s->SetContainerActive(false);
        return;
    }
    if (stars > 0)
        if (auto* first = imageDisplayItems[0].Get()) {
            first->SetSprite(starsSprite);
            first->SetText(std::to_string(stars));
            first->SetContainerActive(true);
        }
    // A slot shows the address of its own index: with the stars in slot 0 the first address
    // is not shown.
    for (size_t i = stars != 0 ? 1 : 0; i < imageDisplayItems.size(); ++i) {
        auto* slot = imageDisplayItems[i].Get();
        if (!slot) continue;
        // Slots past the last address are switched on too, and are handed an empty address.
        slot->SetContainerActive(true);
        slot->TryShowImage(i < imageUrls.size() ? imageUrls[i] : std::string());
    }
}

void MailboxMessageDisplayItem::Show() { SetActive(container, true); }
void MailboxMessageDisplayItem::Hide() { SetActive(container, false); }
void MailboxMessageDisplayItem::SetSelected(bool isSelected) { SetActive(selectedGraphic, isSelected); }

// The header is rebuilt from _header, not from the text on screen, so repeated calls do not nest
// the bold tags.
void MailboxMessageDisplayItem::SetRead(bool isRead) {
    SetActive(readBackgroundGraphic, isRead);
    SetActive(unreadBackgroundGraphic, !isRead);
    if (auto* t = headerText.Get()) t->SetText(isRead ? _header : "<b>" + _header + "</b>");
}

glm::vec3 MailboxMessageDisplayItem::ButtonPosition() const {
    if (auto* b = button.Get()) return b->GetGameObject().GetTransform().Position();
    return glm::vec3(0.0f);
}

void MailboxMessageDisplayItem::OnButtonClicked() {
    if (_onClickedCallback) _onClickedCallback(_mailId, this);
}

}  // namespace Ruvo::OutOfMatch::Screens::Mailbox
