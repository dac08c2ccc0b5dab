/*
 * Shows the shared news list and records the visit. Each activation asks ClientNewsManager for the
 * news and, without waiting for it, stores the view time; when the list arrives, PopulateScreen
 * sets the empty message and builds the rows if there are none yet.
 */
#include "meta/news/NewsScreenManager.h"

#include <ctime>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "shell/ui/EndlessLoadingBarController.h"

namespace Ruvo::OutOfMatch::Screens::News {

using OutOfMatch::News::ClientNewsItemData;
using OutOfMatch::News::ClientNewsManager;
using OutOfMatch::News::NewsViewTime;

// tm_mon counts from 0, so it indexes the table directly: March is 2. The fixed table keeps the
// names English whatever the process locale is.
std::string NewsScreenManager::FormatNewsDate(std::chrono::system_clock::time_point moment) {
    static constexpr const char* MONTHS[] = {"January", "February", "March",     "April",   "May",      "June",
                                             "July",    "August",   "September", "October", "November", "December"};
    const std::time_t t = std::chrono::system_clock::to_time_t(moment);
    std::tm local{};
    localtime_r(&t, &local);
    char day[8];
    std::snprintf(day, sizeof day, "%02d", local.tm_mday);
    return std::string(MONTHS[local.tm_mon % 12]) + " " + day;
}

void NewsScreenManager::Awake() { _instance = Engine::Handle<NewsScreenManager>(this); }

void NewsScreenManager::OnDestroy() {
    // Cleared only while it still points here, so a newer screen that woke before this one was
    // destroyed stays registered.
    if (_instance.Get() == this) _instance = {};
}

void NewsScreenManager::OnSceneActivated() {
    // The news may arrive after the screen is gone; the handle then gives null and the list is
    // dropped.
    Engine::Handle<NewsScreenManager> self(this);
    ClientNewsManager::GetNews().Done(
        [self](const std::vector<ClientNewsItemData>& items) {
            if (auto* screen = self.Get()) screen->PopulateScreen(items);
        },
        [](const Engine::Error& error) { Engine::Log::Warning("News: " + Engine::ErrorMessage(error)); });
    // Stored even when the fetch fails, since it does not depend on the result.
    NewsViewTime::StoreNow();
}

void NewsScreenManager::PopulateScreen(const std::vector<ClientNewsItemData>& items) {
    if (auto* text = noNewsText.Get()) {
        text->GetGameObject().SetActive(items.empty());
        text->SetText(noNewsMessageString);
    }
    // A later activation delivers the run's list again; without this return each item would get a
    // second row. The empty message above is refreshed either way.
    if (!newsItemViews.empty()) return;
    for (const ClientNewsItemData& item : items) {
        Engine::GameObject* object = Engine::SceneManager::Instantiate(textItemTemplate, textItemParent.Get());
        auto* view = object ? object->GetComponent<NewsItemView>() : nullptr;
        if (!view) {
            Engine::Log::Error("News: the item template \"" + textItemTemplate + "\" has no news item view");
            // Gives up on the whole list, because the remaining items use the same template and
            // would fail the same way.
            return;
        }
        view->Initialize(item.title, item.fulltext, item.image, item.youtube, item.urlLink,
                         FormatNewsDate(item.NewsDateTime));
        newsItemViews.emplace_back(view);
    }
}

void NewsScreenManager::CloseCallback() { Helpers::RuvoScenesManager::ActivateScene(MENU_SCENE_NAME).Done(); }

void NewsScreenManager::PlayVideo(const std::string& youtubeUrl) {
    if (youtubeUrl.empty()) {
        Engine::Log::Error("youtubeUrl is null");
        return;
    }
    // The bar is optional: without an instance the address still opens.
    auto* bar = Ruvo::UI::EndlessLoadingBarController::Instance();
    if (bar) bar->Show(VIDEO_LOADER_DELAY);
    Engine::Log::Info("Going to play video: " + youtubeUrl);
    // There is no video player: the addresses are pages, opened by the desktop's handler.
    Engine::Application::OpenURL(youtubeUrl);
    if (bar) bar->Hide(true);
}

}  // namespace Ruvo::OutOfMatch::Screens::News
