#pragma once
// The news screen (scene "News"): lists the run's news (ClientNewsManager, fetched once per
// run) as one row per item, built at the first activation that receives them and kept while
// the screen lives; with no items it shows "NO NEWS\nIS GOOD NEWS". Each activation records
// the moment under "LastNewsViewTime" at once, so the lobby's news badge drops to 0 even
// before the news arrive.
#include <chrono>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/Text.h"
#include "meta/news/ClientNewsManager.h"
#include "meta/news/NewsItemView.h"
#include "meta/news/NewsViewTime.h"
#include "shell/scenes/RuvoSingleSceneManager.h"

namespace Ruvo::OutOfMatch::Screens::News {

class NewsScreenManager : public Ruvo::Helpers::RuvoSingleSceneManager {
public:
    static constexpr const char* LAST_NEWS_VIEW_TIME_PP_KEY = OutOfMatch::News::NewsViewTime::LAST_NEWS_VIEW_TIME_PP_KEY;
    static constexpr const char* SCENE_NAME = "News";
    static constexpr const char* MENU_SCENE_NAME = "Menu";
    static constexpr float VIDEO_LOADER_DELAY = 0.6f;

    std::string textItemTemplate;  // a registered template whose root carries a NewsItemView
    Engine::Handle<Engine::GameObject> textItemParent;
    Engine::Handle<Engine::UI::Text> noNewsText;
    std::string noNewsMessageString = "NO NEWS\nIS GOOD NEWS";
    std::vector<Engine::Handle<NewsItemView>> newsItemViews;

    static NewsScreenManager* Instance() { return _instance.Get(); }

    std::string SceneName() const override { return SCENE_NAME; }
    void Awake() override;
    void OnDestroy() override;
    void OnSceneActivated() override;
    void OnSceneDeactivatedOrUnloaded() override {}

    // The close button: back to the lobby menu.
    void CloseCallback();
    // Opens the video address in the desktop's handler behind the shared loading bar.
    void PlayVideo(const std::string& youtubeUrl);
    void PopulateScreen(const std::vector<OutOfMatch::News::ClientNewsItemData>& items);

    // "MMMM dd" of the local date (en-US month names): "March 07".
    static std::string FormatNewsDate(std::chrono::system_clock::time_point moment);

private:
    static inline Engine::Handle<NewsScreenManager> _instance;
};

}  // namespace Ruvo::OutOfMatch::Screens::News
