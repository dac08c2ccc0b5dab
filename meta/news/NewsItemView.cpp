/*
 * Fills a row with one news item and settles what a press on it opens. Initialize can run again on
 * the same row: it overwrites the texts, the type and the address, while the single listener reads
 * whatever address is current at the press.
 */
#include "meta/news/NewsItemView.h"

#include "engine/core/Application.h"

namespace Ruvo::OutOfMatch::Screens::News {

void NewsItemView::Initialize(const std::string& title, const std::string& text, const std::string& spriteUrl,
                              const std::string& youtubeUrl, const std::string& linkUrl, const std::string& newsDate) {
    auto* titleLabel = titleText.Get();
    auto* content = contentText.Get();
    if (title.empty() && text.empty()) {
        if (titleLabel) titleLabel->SetText(newsDate);
        // Hides the whole text object, which is why the other branch has to show it again when the
        // row is refilled.
        if (content) content->GetGameObject().SetActive(false);
    } else {
        if (titleLabel) titleLabel->SetText(title + ", " + newsDate);
        if (content) {
            content->SetText(text);
            content->GetGameObject().SetActive(true);
        }
    }

    // The video wins when an item has both addresses; the link is then not kept.
    if (!youtubeUrl.empty()) {
        newsItemType = NewsItemType::Youtube;
        url = youtubeUrl;
    } else if (!linkUrl.empty()) {
        newsItemType = NewsItemType::LinkUrl;
        url = linkUrl;
    } else {
        newsItemType = NewsItemType::None;
        url.clear();
    }
    if (auto* b = button.Get()) {
        b->SetInteractable(newsItemType != NewsItemType::None);
        // A second listener would open the address twice for one press.
        if (!_listening) {
            _listening = true;
            Engine::Handle<NewsItemView> self(this);
            b->OnClick().AddListener([self] {
                if (auto* view = self.Get()) view->OnClicked();
            });
        }
    }
    if (auto* picture = loadedImageDisplay.Get()) picture->TryShowImage(spriteUrl);
}

void NewsItemView::OnClicked() {
    if (newsItemType == NewsItemType::None || url.empty()) return;
    Engine::Application::OpenURL(url);
}

}  // namespace Ruvo::OutOfMatch::Screens::News
