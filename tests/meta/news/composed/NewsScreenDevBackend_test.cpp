// The news screen against the dev backend through the real HTTP client: opened, reopened and
// built again as a new screen object, it shows the backend's item and the backend saw one
// "/api/news" request for the whole run.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "meta/news/NewsInstall.h"
#include "meta/news/NewsScreenManager.h"
#include "tests/backend/lobby/LobbyFixture.h"

namespace {

using Ruvo::OutOfMatch::News::ClientNewsManager;
using Ruvo::OutOfMatch::Screens::News::NewsItemView;
using Ruvo::OutOfMatch::Screens::News::NewsScreenManager;

class NewsScreenDevBackendTest : public Harlo::Quindle::Testing::LobbyFixture {
protected:
    void SetUp() override {
        LobbyFixture::SetUp();
        Engine::Application::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        Ruvo::OutOfMatch::Screens::News::InstallNews();
    }
    void TearDown() override {
        Engine::Application::SetUrlOpener({});
        LobbyFixture::TearDown();
    }
    NewsScreenManager* LoadScreen() {
        scene = Engine::SceneManager::LoadScene(NewsScreenManager::SCENE_NAME, Engine::LoadSceneMode::Additive);
        return scene->RootObjects().front()->GetComponent<NewsScreenManager>();
    }
    int NewsRequests() { return backend->Get("/__test/news/requests")["count"]; }

    Engine::Scene* scene = nullptr;
    std::vector<std::string> opened;
};

TEST_F(NewsScreenDevBackendTest, TheScreenShowsTheBackendsNewsFetchedOncePerRun) {
    ConnectAndAuthenticate();
    Engine::ScopedLogCapture log;  // the item's picture address is not a web address: refused
    NewsScreenManager* screen = LoadScreen();
    screen->OnSceneActivated();
    ASSERT_TRUE(Until([&] { return !screen->newsItemViews.empty(); }));
    ASSERT_EQ(screen->newsItemViews.size(), 1u);
    NewsItemView* row = screen->newsItemViews[0].Get();
    const std::string title = row->titleText.Get()->GetText();
    EXPECT_EQ(title.rfind("Season two, ", 0), 0u) << title;
    EXPECT_EQ(row->contentText.Get()->GetText(), "New arenas are here.");
    EXPECT_EQ(row->newsItemType, NewsItemView::NewsItemType::LinkUrl);
    Engine::UI::PointerEventData tap;
    row->button.Get()->OnPointerClick(tap);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.invalid/season"}));
    EXPECT_FALSE(screen->noNewsText.Get()->GetGameObject().ActiveSelf());

    // The badge counts the item as read: the opening stored a moment after it.
    auto news = ClientNewsManager::GetNews();
    ASSERT_TRUE(news.IsResolved());
    EXPECT_EQ(ClientNewsManager::CountUnread(news.Value()), 0);

    // Reopened, and built anew as a fresh screen: the same rows, no new request.
    screen->OnSceneActivated();
    Advance(0.5);
    EXPECT_EQ(screen->newsItemViews.size(), 1u);
    auto unload = Engine::SceneManager::UnloadSceneAsync(NewsScreenManager::SCENE_NAME);
    ASSERT_TRUE(Until([&] { return unload->IsDone(); }));
    NewsScreenManager* again = LoadScreen();
    again->OnSceneActivated();
    ASSERT_TRUE(Until([&] { return !again->newsItemViews.empty(); }));
    EXPECT_EQ(again->newsItemViews.size(), 1u);
    EXPECT_EQ(NewsRequests(), 1);
}

}  // namespace
