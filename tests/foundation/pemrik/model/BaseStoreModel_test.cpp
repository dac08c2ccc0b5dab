/*
 * Tests an in-memory store of records keyed by id, and its single-record counterpart. Updates pass
 * through a hook first and then reach listeners, while removing and clearing have hooks of their
 * own. The tests change records on the caller's side to prove that the models hold copies, and
 * walk a query twice to show that it is evaluated anew.
 */
#include "foundation/pemrik/model/BaseStoreModel.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/pemrik/model/BaseSingletonModel.h"

using namespace Pemrik::Model;

namespace {

struct Hero : IDataModel<int> {
    std::string name;
    int level = 0;
    Hero() = default;
    // Id belongs to the base type, so it is assigned in the body and not in the initializer list.
    Hero(int id, std::string n, int l) : name(std::move(n)), level(l) { Id = id; }
};

// Records what the hooks were told.
class HeroStore : public BaseStoreModel<int, Hero> {
public:
    std::vector<std::pair<std::optional<std::string>, std::string>> preUpdates;
    std::vector<std::optional<int>> preRemoves;
    int preClears = 0;

protected:
    // oldData is empty when the id is not stored yet, otherwise it holds the record about to be
    // replaced.
    void OnPreUpdate(const std::optional<Hero>& oldData, const Hero& newData) override {
        preUpdates.emplace_back(oldData ? std::optional<std::string>(oldData->name) : std::nullopt, newData.name);
    }
    // The hook also runs for an id that is not stored, with nothing in removed.
    void OnPreRemove(const std::optional<Hero>& removed) override {
        preRemoves.push_back(removed ? std::optional<int>(removed->Id) : std::nullopt);
    }
    void OnPreClear() override { ++preClears; }
};

TEST(BaseStoreModelTest, RecordsGoInAndOutAsCopies) {
    HeroStore store;
    Hero hero(1, "Ava", 3);
    store.Update(hero);
    hero.level = 99;
    EXPECT_EQ(store.GetById(1)->level, 3) << "the caller's record is not the stored one";
    auto copy = store.GetById(1);
    copy->level = 50;
    EXPECT_EQ(store.GetById(1)->level, 3);
    for (Hero h : store.All()) h.level = 70;
    EXPECT_EQ(store.FindOne().level, 3);
    EXPECT_FALSE(store.GetById(2).has_value());
}

TEST(BaseStoreModelTest, UpdateTellsWhetherTheIdWasNew) {
    HeroStore store;
    std::vector<std::pair<int, bool>> told;
    const Hero* storedSeen = nullptr;
    store.AddDataUpdated([&](const Hero& h, bool isNew) {
        told.emplace_back(h.level, isNew);
        // Keeps the address of the record passed in, to look at it after the updates. It is read
        // before UpdateMany adds further records.
        storedSeen = &h;
    });
    EXPECT_TRUE(store.Update(Hero(1, "Ava", 1)));
    EXPECT_FALSE(store.Update(Hero(1, "Ava", 2)));
    EXPECT_EQ(told, (std::vector<std::pair<int, bool>>{{1, true}, {2, false}}));
    EXPECT_EQ(store.preUpdates,
              (std::vector<std::pair<std::optional<std::string>, std::string>>{{std::nullopt, "Ava"}, {"Ava", "Ava"}}));
    ASSERT_NE(storedSeen, nullptr);
    EXPECT_EQ(storedSeen->level, 2) << "listeners see the stored record";

    // Id 2 appears twice in one batch: it counts as one record, and the later level 4 wins over 1.
    store.UpdateMany({Hero(2, "Bo", 1), Hero(3, "Cy", 5), Hero(2, "Bo", 4)});
    EXPECT_EQ(store.Count(), 3u);
    EXPECT_EQ(store.GetById(2)->level, 4) << "applied in array order";
}

TEST(BaseStoreModelTest, WhereAndCountSeeTheSameRecordsEachTimeTheyAreWalked) {
    HeroStore store;
    store.UpdateMany({Hero(1, "Ava", 1), Hero(2, "Bo", 5), Hero(3, "Cy", 7)});
    auto strong = store.Where([](const Hero& h) { return h.level >= 5; });
    std::vector<int> ids;
    for (const Hero& h : strong) ids.push_back(h.Id);
    EXPECT_EQ(ids, (std::vector<int>{2, 3}));
    EXPECT_EQ(store.Count([](const Hero& h) { return h.level >= 5; }), ids.size());

    // Ava rises from level 1 to 9 and now passes the filter, so the same sequence yields 1, 2, 3
    // instead of 2, 3.
    store.Update(Hero(1, "Ava", 9));  // the sequence is lazy: walked again, it sees the change
    ids.clear();
    for (const Hero& h : strong) ids.push_back(h.Id);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(store.FindOne([](const Hero& h) { return h.name == "Cy"; }).level, 7);
}

// FindOne throws both on an empty store and when no record matches, whereas GetById answers an
// unknown id with an empty optional.
TEST(BaseStoreModelTest, RemoveClearAndFindOneOnNothing) {
    HeroStore store;
    EXPECT_THROW(store.FindOne(), std::out_of_range);
    store.Update(Hero(1, "Ava", 1));
    EXPECT_THROW(store.FindOne([](const Hero& h) { return h.level > 1; }), std::out_of_range);
    EXPECT_FALSE(store.Remove(7));
    EXPECT_TRUE(store.Remove(1));
    // Removing 7 returned false but still reached the hook, hence the empty first element.
    EXPECT_EQ(store.preRemoves, (std::vector<std::optional<int>>{std::nullopt, 1}));
    store.Update(Hero(2, "Bo", 1));
    int events = 0;
    store.AddDataUpdated([&](const Hero&, bool) { ++events; });
    store.Clear();
    EXPECT_EQ(store.preClears, 1);
    EXPECT_EQ(store.Count(), 0u);
    EXPECT_EQ(events, 0) << "neither Remove nor Clear raises the event";
}

TEST(BaseSingletonModelTest, HoldsOneCopyAndIsEmptyBeforeTheFirstUpdate) {
    BaseSingletonModel<Hero> model;
    EXPECT_FALSE(model.Data().has_value());
    Hero hero(1, "Ava", 1);
    model.Update(hero);
    hero.level = 5;
    // Data returns a copy, so neither this change nor the one to hero reaches the model.
    auto data = model.Data();
    data->level = 8;
    EXPECT_EQ(model.Data()->level, 1);
}

}  // namespace
