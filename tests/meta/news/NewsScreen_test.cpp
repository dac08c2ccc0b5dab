// The news screen as its scene builds it: the rows and the no-news text, the title and date of
// a row, what a row's button opens, the view time stored at each opening, and the video call.
#include "meta/news/NewsScreenManager.h"

#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "meta/news/NewsInstall.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestRuntime.h"

namespace {

using Ruvo::OutOfMatch::News::ClientNewsItemData;
using Ruvo::OutOfMatch::News::NewsViewTime;
using Ruvo::OutOfMatch::Screens::News::NewsItemView;
using Ruvo::OutOfMatch::Screens::News::NewsScreenManager;
using Clock = std::chrono::system_clock;

// 2026-03-07 12:00 UTC: the 7th of March in every time zone.
const Clock::time_point March7 = Clock::from_time_t(1772884800);

// Each test gets the news screen loaded from its scene, a data directory of its own and a URL
// opener that records addresses instead of opening them. Tests either hand items straight to
// PopulateScreen or activate the screen, then read the row views.
class NewsScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Stored preferences go to this test's own directory, so a view time saved by another test
        // is not found here.
        Engine::Application::SetPersistentDataPath(data.Str());
        // The opener captures the fixture, so TearDown has to replace it before the fixture is
        // gone. Returning true reports the address as opened.
        Engine::Application::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        Ruvo::OutOfMatch::Screens::News::InstallNews();
        auto* scene = Engine::SceneManager::LoadScene(NewsScreenManager::SCENE_NAME, Engine::LoadSceneMode::Additive);
        screen = scene->RootObjects().front()->GetComponent<NewsScreenManager>();
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override { Engine::Application::SetUrlOpener({}); }

    // Builds an item dated March7. The empty third field is the picture address, so rows made from
    // these items show no picture.
    static ClientNewsItemData Item(std::string title, std::string text, std::string youtube = "", std::string link = "") {
        return {March7, std::move(title), "", std::move(youtube), std::move(text), std::move(link)};
    }
    // Uses at, so a row that was not built raises an exception instead of reading past the end.
    NewsItemView* View(size_t i) const { return screen->newsItemViews.at(i).Get(); }
    bool NoNewsShown() const { return screen->noNewsText.Get()->GetGameObject().ActiveSelf(); }
    // Sends a tap through the button's pointer handler and does not fire its click event directly,
    // so a button that is not interactable can ignore it.
    void Click(NewsItemView* view) {
        Engine::UI::PointerEventData tap;
        view->button.Get()->OnPointerClick(tap);
    }

    // Declared ahead of the runtime, so it is created first and destroyed last; the directory
    // outlasts the runtime that may use it.
    Engine::Testing::TempDir data{"ruvo-news"};
    Engine::Testing::TestRuntime rt;
    NewsScreenManager* screen = nullptr;
    std::vector<std::string> opened;
};

TEST_F(NewsScreenTest, NoItemsShowTheNoNewsTextAndTheRowsAreBuiltOnce) {
    screen->PopulateScreen({});
    EXPECT_TRUE(NoNewsShown());
    EXPECT_EQ(screen->noNewsText.Get()->GetText(), "NO NEWS\nIS GOOD NEWS");
    EXPECT_TRUE(screen->newsItemViews.empty());

    // The empty call before built no rows, so this one may still fill the screen. It is existing
    // rows that block a later call, not the mere fact of an earlier one.
    screen->PopulateScreen({Item("Season two", "New arenas."), Item("", "")});
    EXPECT_FALSE(NoNewsShown());
    ASSERT_EQ(screen->newsItemViews.size(), 2u);
    EXPECT_EQ(screen->textItemParent.Get()->Children().size(), 2u);
    EXPECT_EQ(View(0)->titleText.Get()->GetText(), "Season two, March 07");
    EXPECT_EQ(View(0)->contentText.Get()->GetText(), "New arenas.");
    EXPECT_TRUE(View(0)->contentText.Get()->GetGameObject().ActiveSelf());
    // Without title and text: the date alone, no content.
    EXPECT_EQ(View(1)->titleText.Get()->GetText(), "March 07");
    EXPECT_FALSE(View(1)->contentText.Get()->GetGameObject().ActiveSelf());
    EXPECT_FALSE(View(1)->loadedImageDisplay.Get()->container.Get()->ActiveSelf()) << "no picture address";

    // A later activation's news keep the rows the screen has.
    screen->PopulateScreen({Item("Other", "")});
    // One item was passed, but the two rows from before remain with their old titles.
    EXPECT_EQ(screen->newsItemViews.size(), 2u);
    EXPECT_EQ(View(0)->titleText.Get()->GetText(), "Season two, March 07");
}

TEST_F(NewsScreenTest, ARowOpensItsVideoElseItsLinkAndWithNeitherCannotBePressed) {
    struct Case {
        const char* youtube;
        const char* link;
        NewsItemView::NewsItemType type;
        bool interactable;
        std::vector<std::string> opened;
    };
    // The first row has both addresses and shows that the video wins over the link.
    const std::vector<Case> cases = {
        {"https://video.example.invalid/v", "https://example.invalid/l", NewsItemView::NewsItemType::Youtube, true,
         {"https://video.example.invalid/v"}},
        {"", "https://example.invalid/l", NewsItemView::NewsItemType::LinkUrl, true, {"https://example.invalid/l"}},
        {"", "", NewsItemView::NewsItemType::None, false, {}},
    };
    std::vector<ClientNewsItemData> items;
    for (const Case& c : cases) items.push_back(Item("T", "x", c.youtube, c.link));
    // All three items go in together, because a second call would keep the rows of the first.
    screen->PopulateScreen(items);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        // The list collects addresses over the whole test, so it is emptied to hold only this
        // row's tap.
        opened.clear();
        EXPECT_EQ(View(i)->newsItemType, cases[i].type);
        EXPECT_EQ(View(i)->button.Get()->Interactable(), cases[i].interactable);
        // The last row is tapped as well: its button is not interactable, and the list must stay
        // empty.
        Click(View(i));
        EXPECT_EQ(opened, cases[i].opened);
    }
}

TEST_F(NewsScreenTest, DatesAreTheFullMonthAndATwoDigitDay) {
    struct Case {
        // Noon leaves twelve hours on either side, so a smaller time zone offset does not move the
        // date to a neighbouring day.
        std::time_t utcNoon;
        const char* text;
    };
    // The 7th and the 1st check the leading zero; January 1 and December 31 would show a slip into
    // the neighbouring year as a wrong month.
    for (const Case& c : {Case{1772884800, "March 07"}, Case{1767268800, "January 01"}, Case{1798718400, "December 31"},
                          Case{1789214400, "September 12"}})
        EXPECT_EQ(NewsScreenManager::FormatNewsDate(Clock::from_time_t(c.utcNoon)), c.text);
}

TEST_F(NewsScreenTest, EachOpeningStoresTheViewTimeEvenWhenTheNewsDoNotArrive) {
    // A fixed clock lets the stored time be compared exactly. It also decides the last check: the
    // item dated at this very moment counts as read, the one 5 seconds later as unread, which
    // gives 1.
    rt.wallClock.Set(March7);
    // Zero is the value when no opening has been stored yet.
    EXPECT_EQ(NewsViewTime::LastViewTicks(), 0);
    Engine::ScopedLogCapture log;  // no backend here: the news request fails
    screen->OnSceneActivated();
    // Checked before any frame is stepped, so the time is stored during the activation itself and
    // does not wait for the news.
    EXPECT_EQ(NewsViewTime::LastViewTicks(), NewsViewTime::Ticks(March7));
    // The preference holds the same ticks as decimal text.
    EXPECT_EQ(Engine::PlayerPrefs::GetString(NewsScreenManager::LAST_NEWS_VIEW_TIME_PP_KEY, ""),
              std::to_string(NewsViewTime::Ticks(March7)));
    // Gives the failed request a few frames to be handled before checking that it built no rows.
    rt.StepFrames(3);
    EXPECT_TRUE(screen->newsItemViews.empty());
    // An empty list of news would show this text, so its absence tells a failed fetch apart from a
    // successful one without items.
    EXPECT_FALSE(NoNewsShown()) << "a failed fetch leaves the no-news text as it was";
    // Every item older than the opening is read now.
    EXPECT_EQ(Ruvo::OutOfMatch::News::ClientNewsManager::CountUnread(
                  {Item("a", ""), {March7 + std::chrono::seconds(5), "b", "", "", "", ""}}),
              1);
}

TEST_F(NewsScreenTest, AVideoOpensInTheDesktopsHandlerAndAnEmptyAddressIsAnError) {
    Engine::ScopedLogCapture log;
    screen->PlayVideo("");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "youtubeUrl is null"));
    // The empty address stops at the error and does not reach the opener.
    EXPECT_TRUE(opened.empty());
    screen->PlayVideo("https://video.example.invalid/v");
    EXPECT_TRUE(log.Contains("Going to play video: https://video.example.invalid/v"));
    // The list was not cleared in between, so one entry also confirms that the first call added
    // nothing.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://video.example.invalid/v"}));
    EXPECT_EQ(NewsScreenManager::Instance(), screen);
}

}  // namespace
