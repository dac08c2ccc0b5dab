#pragma once
// One row of the news screen: the title with the item's date (the date alone for an item
// without title and text), the text, the picture, and a button that opens the item's video
// address, else its link, in the desktop's handler of web addresses; an item with neither has
// a button that cannot be pressed.
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "meta/utils/LoadedImageDisplay.h"

namespace Ruvo::OutOfMatch::Screens::News {

class NewsItemView : public Engine::Component {
public:
    enum class NewsItemType { None = 0, Youtube = 1, LinkUrl = 2 };

    Engine::Handle<Engine::UI::Button> button;
    Engine::Handle<Engine::UI::Text> titleText;
    Engine::Handle<Engine::UI::Text> contentText;
    Engine::Handle<Ruvo::OutOfMatch::Utils::LoadedImageDisplay> loadedImageDisplay;
    std::string url;
    NewsItemType newsItemType = NewsItemType::None;

    void Initialize(const std::string& title, const std::string& text, const std::string& spriteUrl,
                    const std::string& youtubeUrl, const std::string& linkUrl, const std::string& newsDate);
    // What the button does: opens the stored address for a video or a link, nothing otherwise.
    void OnClicked();

private:
    bool _listening = false;
};

}  // namespace Ruvo::OutOfMatch::Screens::News
