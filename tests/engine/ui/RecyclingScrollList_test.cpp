#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/ui/RecyclingScrollList.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace Engine;
using namespace Engine::UI;

namespace {

// Rows remember the index they show; every call is recorded.
class Source : public IRecyclingScrollListDataSource {
public:
    int count = 0;
    std::vector<int> inits, fills;
    std::map<const GameObject*, int> shown;

    int GetItemCount() override { return count; }
    GameObject* CreateRow(GameObject& parent) override { return CreateUIObject("row", &parent); }
    void InitRow(GameObject& row, int index) override {
        inits.push_back(index);
        shown[&row] = index;
    }
    void FillRow(GameObject& row, int index) override {
        fills.push_back(index);
        shown[&row] = index;
    }
    void BeforeDestroyRow(GameObject&) override { ++destroyed; }
    int destroyed = 0;
};

// A 400×500 view over rows 100 high, with 10 between them: four or five rows in view.
class RecyclingScrollListTest : public Tests::UiTest {
protected:
    RecyclingScrollListTest() {
        RectTransform* view = Box("view", Root(), {500, 500}, {400, 500});
        view->GetGameObject().AddComponent<Image>();
        scroll = view->GetGameObject().AddComponent<ScrollRect>();
        scroll->SetHorizontal(false);
        content = RectTransform::Of(CreateUIObject("content", &view->GetGameObject()));
        scroll->SetContent(content);
        list = view->GetGameObject().AddComponent<RecyclingScrollList>();
        list->SetScrollRect(scroll);
        list->SetRowExtent(100);
        list->SetSpacing(10);
        list->SetMarginRows(1);
        list->SetDataSource(&source);
    }
    // Every active row shows the index the list keeps it under, at that index's place.
    void ExpectRowsMatch() {
        for (int i = list->FirstVisibleIndex(); i < list->LastVisibleIndex(); ++i) {
            GameObject* row = list->RowFor(i);
            ASSERT_NE(row, nullptr) << i;
            EXPECT_TRUE(row->ActiveSelf()) << i;
            EXPECT_EQ(source.shown[row], i);
            EXPECT_FLOAT_EQ(RectTransform::Of(row)->AnchoredPosition().y, -110.0f * float(i));
        }
    }
    Source source;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    RecyclingScrollList* list = nullptr;
};

struct CountCase {
    int count;
    int rows;             // rows made at the top
    float contentHeight;  // the content's height
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.count << " items"; }

class RecyclingScrollListCounts : public RecyclingScrollListTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(RecyclingScrollListCounts, MakesRowsForTheViewOnly) {
    const CountCase& c = GetParam();
    source.count = c.count;
    list->ReloadData();
    EXPECT_EQ(list->CreatedRows(), c.rows);
    EXPECT_EQ(int(list->ActiveRowCount()), c.rows);
    EXPECT_FLOAT_EQ(content->Size().y, c.contentHeight);
    std::vector<int> expected;
    for (int i = 0; i < c.rows; ++i) expected.push_back(i);
    EXPECT_EQ(source.inits, expected);
    EXPECT_TRUE(source.fills.empty());
    ExpectRowsMatch();
    rt.StepFrames(3);  // still: nothing more made
    EXPECT_EQ(list->CreatedRows(), c.rows);
}

// The view shows offsets 0..500: rows 0..4 reach into it, and one margin row follows.
INSTANTIATE_TEST_SUITE_P(Counts, RecyclingScrollListCounts,
                         ::testing::Values(CountCase{0, 0, 0.0f}, CountCase{3, 3, 320.0f},
                                           CountCase{100, 6, 100 * 110.0f - 10.0f}));

// Six rows can reach into the 500 view at once, and one margin row on each side.
constexpr int kMostRows = 8;

TEST_F(RecyclingScrollListTest, ScrollingReusesRowsForTheIndicesInView) {
    source.count = 100;
    list->ReloadData();
    const int made = list->CreatedRows();
    for (float offset : {55.0f, 1000.0f, 5000.0f, 10490.0f - 500.0f, 20.0f}) {
        source.fills.clear();
        list->SetScrollOffset(offset);
        rt.Step();
        SCOPED_TRACE(offset);
        const int first = std::max(0, int(offset / 110.0f) - 1);
        EXPECT_EQ(list->FirstVisibleIndex(), first);
        ExpectRowsMatch();
        EXPECT_LE(int(list->ActiveRowCount()), kMostRows);
        for (int i : source.fills) EXPECT_TRUE(i >= list->FirstVisibleIndex() && i < list->LastVisibleIndex()) << i;
    }
    EXPECT_GE(list->CreatedRows(), made);
    EXPECT_LE(list->CreatedRows(), kMostRows);  // rows are reused, never made per item
    EXPECT_EQ(source.inits.size(), size_t(list->CreatedRows()));
}

TEST_F(RecyclingScrollListTest, RefreshFillsTheRowsInPlace) {
    source.count = 20;
    list->ReloadData();
    list->SetScrollOffset(330);
    source.fills.clear();
    list->RefreshVisibleRows();
    std::vector<int> expected;
    for (int i = list->FirstVisibleIndex(); i < list->LastVisibleIndex(); ++i) expected.push_back(i);
    EXPECT_EQ(source.fills, expected);
    ExpectRowsMatch();
}

TEST_F(RecyclingScrollListTest, ReloadAfterTheCountShrinksKeepsWithinTheItems) {
    source.count = 100;
    list->ReloadData();
    list->SetScrollOffset(5000);
    source.count = 3;
    list->RefreshVisibleRows();  // a changed count reloads
    EXPECT_FLOAT_EQ(list->ScrollOffset(), 0.0f);
    EXPECT_EQ(list->FirstVisibleIndex(), 0);
    EXPECT_EQ(list->LastVisibleIndex(), 3);
    EXPECT_EQ(list->ActiveRowCount(), 3u);
    EXPECT_EQ(list->RowFor(3), nullptr);
    ExpectRowsMatch();
    source.count = 0;
    list->ReloadData();
    EXPECT_EQ(list->ActiveRowCount(), 0u);
    EXPECT_EQ(list->PooledRowCount(), size_t(list->CreatedRows()));

    // Cleared, every row made is told and destroyed; the next reload makes new ones.
    const int made = list->CreatedRows();
    list->ClearRows();
    EXPECT_EQ(source.destroyed, made);
    EXPECT_EQ(list->PooledRowCount(), 0u);
    source.count = 2;
    source.inits.clear();
    list->ReloadData();
    EXPECT_EQ(source.inits, (std::vector<int>{0, 1}));
    ExpectRowsMatch();
}

TEST_F(RecyclingScrollListTest, ScrollToIndexMovesOverTheTimeOnTheFrameClock) {
    source.count = 100;
    list->ReloadData();
    Promise<void> done = list->ScrollToIndex(50, 1.0f);
    EXPECT_TRUE(done.IsPending());
    rt.StepFrames(30);  // half the time: half the way (eased in and out)
    EXPECT_NEAR(list->ScrollOffset(), 2750.0f, 60.0f);
    EXPECT_TRUE(done.IsPending());
    ExpectRowsMatch();
    rt.StepFrames(31);
    EXPECT_TRUE(done.IsResolved());
    EXPECT_FALSE(list->IsScrolling());
    EXPECT_FLOAT_EQ(list->ScrollOffset(), 5500.0f);
    ExpectRowsMatch();
    EXPECT_NE(list->RowFor(50), nullptr);

    // Past the end: as far as the content goes; at once without a time.
    EXPECT_TRUE(list->ScrollToIndex(200, 0.0f).IsResolved());
    EXPECT_FLOAT_EQ(list->ScrollOffset(), list->MaxScrollOffset());
    EXPECT_NE(list->RowFor(99), nullptr);

    // Centred: the row's middle at the view's.
    list->ScrollToIndex(20, 0.0f, 0.5f);
    EXPECT_FLOAT_EQ(list->ScrollOffset(), 2200.0f - 200.0f);

    // A new scroll settles the one under way where it stopped.
    Promise<void> first = list->ScrollToIndex(0, 1.0f);
    rt.StepFrames(10);
    Promise<void> second = list->ScrollToIndex(10, 0.5f);
    EXPECT_TRUE(first.IsResolved());
    rt.StepFrames(31);
    EXPECT_TRUE(second.IsResolved());
    EXPECT_FLOAT_EQ(list->ScrollOffset(), 1100.0f);

    // A drag takes over: the scroll ends at once and no longer moves the list.
    Promise<void> dragged = list->ScrollToIndex(90, 1.0f);
    rt.StepFrames(10);
    events->PointerDown(0, {500, 500});
    rt.Step();
    events->PointerMove(0, {500, 560});
    rt.Step();
    EXPECT_TRUE(dragged.IsResolved());
    EXPECT_FALSE(list->IsScrolling());
    const float held = list->ScrollOffset();
    rt.StepFrames(60);
    EXPECT_LT(list->ScrollOffset(), held + 100.0f) << "the list is not carried on to item 90";
    events->PointerUp(0, {500, 560});
    ExpectRowsMatch();
}

}  // namespace
