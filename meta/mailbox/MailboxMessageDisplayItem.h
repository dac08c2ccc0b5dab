#pragma once
// One mail on the screen: a row of the mailbox list, or the open mail (the mailbox's detail
// panel, the lobby's login pop-ups) whose button claims what the mail carries. It writes the
// header, date and body, shows the big picture and the small image slots with the mail's stars
// where they go, and looks read or unread, regular or tournament prize.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "meta/mailbox/MessageDisplayParameters.h"
#include "meta/utils/LoadedImageDisplay.h"

namespace Ruvo::OutOfMatch::Screens::Mailbox {

class MailboxMessageDisplayItem : public Engine::Component {
public:
    MessageDisplayType displayType = MessageDisplayType::ListItem;
    Engine::Handle<Engine::GameObject> container;
    Engine::Handle<Engine::GameObject> imagesContainer;  // absent: no small images
    Engine::Handle<Engine::GameObject> selectedGraphic;
    Engine::Handle<Engine::GameObject> readBackgroundGraphic;          // optional
    Engine::Handle<Engine::GameObject> unreadBackgroundGraphic;        // optional
    Engine::Handle<Engine::GameObject> regularBackgroundContainer;     // optional
    Engine::Handle<Engine::GameObject> tournamentBackgroundContainer;  // optional
    Engine::Handle<Engine::UI::RectTransform> bodyContainer;           // optional
    Engine::Handle<Engine::UI::Text> headerText, dateText, bodyText;
    Engine::Handle<Engine::UI::Text> youWinText;  // optional
    Engine::Handle<Utils::LoadedImageDisplay> bigImageDisplayItem;  // optional
    std::vector<Engine::Handle<Utils::LoadedImageDisplay>> imageDisplayItems;
    std::string starsSprite;
    Engine::Handle<Engine::UI::Button> button;

    void Initialize(const MessageDisplayParameters& parameters);
    // Fills the item again with what it was last filled with (the mail as it is now).
    void Refresh() { Initialize(_parameters); }
    void Show();
    void Hide();
    void SetSelected(bool isSelected);
    // The read or unread background, and the header bold while unread.
    void SetRead(bool isRead);
    // The button's world position; the zero vector without a button.
    glm::vec3 ButtonPosition() const;
    // The item's button: the click callback with the mail id and this item.
    void OnButtonClicked();

    const std::string& MailId() const { return _mailId; }
    const MessageDisplayParameters& Parameters() const { return _parameters; }

private:
    void ShowImages(const std::string& bigImageUrl, const std::vector<std::string>& imageUrls, int stars);
    void ShowSmallImages(const std::vector<std::string>& imageUrls, int stars);

    MessageDisplayParameters::ClickedCallback _onClickedCallback;
    std::string _mailId;
    MessageDisplayParameters _parameters;
    std::string _header;
};

}  // namespace Ruvo::OutOfMatch::Screens::Mailbox
