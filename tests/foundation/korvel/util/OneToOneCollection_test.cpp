/*
 * Covers three containers: a queue ordered by priority, a two-way map whose keys and items are
 * both unique, and a dictionary that is saved as two parallel lists. For each, the tests fix the
 * ordering, the exception type thrown on bad input and what the container holds after a failure.
 * The dictionary tests call the serialization hooks by hand: OnBeforeSerialize fills the lists
 * from the entries, and OnAfterDeserialize rebuilds the entries from the lists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "foundation/korvel/engine/SerializableDictionary.h"
#include "foundation/korvel/util/OneToOneCollection.h"
#include "foundation/korvel/util/PriorityQueue.h"
#include "tests/support/TestRuntime.h"

using namespace Korvel::Util;

namespace {

// Takes the queue by reference and empties it, so the caller cannot drain the same contents twice.
std::string Drain(PriorityQueue<int, std::string>& queue) {
    std::string order;
    while (queue.Count() > 0) order += queue.Dequeue();
    return order;
}

TEST(PriorityQueueTest, EqualPrioritiesLeaveInTheOrderTheyCame) {
    struct Case {
        PriorityQueueSortOrder order;
        const char* expected;
    };
    // The priorities are a=5, b=1, c=5 and d=3. Ascending gives b, d and then the tie a, c;
    // descending gives a, c, d, b. The tie keeps its arrival order both ways, so descending is not
    // simply the ascending order reversed, which would be "cadb".
    for (const Case& c : {Case{PriorityQueueSortOrder::Asc, "bdac"}, Case{PriorityQueueSortOrder::Desc, "acdb"}}) {
        PriorityQueue<int, std::string> queue(c.order);
        queue.Enqueue(5, "a");
        queue.Enqueue(1, "b");
        queue.Enqueue(5, "c");
        queue.Enqueue(3, "d");
        EXPECT_EQ(queue.Peek(), std::string(1, c.expected[0]));
        EXPECT_EQ(Drain(queue), c.expected);
    }
}

TEST(PriorityQueueTest, DequeueGivesThePriorityAndAnEmptyQueueFails) {
    PriorityQueue<double, std::string> queue;
    queue.Enqueue(2.5, "x");
    double priority = 0;
    // This overload writes the priority of the removed item into its argument.
    EXPECT_EQ(queue.Dequeue(priority), "x");
    EXPECT_EQ(priority, 2.5);
    try {
        queue.Peek();
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Empty queue");
    }
    try {
        queue.Dequeue();
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Empty queue");
    }
    // The overload with a priority fails with another type than the plain one. std::out_of_range
    // is a logic_error, so a handler for std::runtime_error does not catch it.
    EXPECT_THROW(queue.Dequeue(priority), std::out_of_range);
}

TEST(OneToOneCollectionTest, EachSideOccursOnceAndNothingIsReplaced) {
    OneToOneCollection<int, std::string> map;
    map.Put(1, "x");
    EXPECT_THROW(map.Put(1, "y"), DuplicateItemException);
    // With the string first, the overload that takes the item before the key is chosen. Key 2 is
    // free, but the item x already belongs to 1, so the pair is refused.
    EXPECT_THROW(map.Put(std::string("x"), 2), DuplicateItemException);
    EXPECT_THROW(map.Set(1, "z"), DuplicateItemException) << "the indexer write cannot replace";
    // The three refused writes changed neither direction of the map.
    EXPECT_EQ(map[1], "x");
    EXPECT_EQ(map.Get(std::string("x")), 1);
    map.Put(std::string("w"), 2);
    EXPECT_EQ(map.Count(), 2u);
    EXPECT_EQ(map.Keys(), (std::vector<int>{1, 2}));
    // Items line up with Keys by position and are not sorted on their own: w belongs to key 2 and
    // so stands second.
    EXPECT_EQ(map.Items(), (std::vector<std::string>{"x", "w"}));
}

TEST(OneToOneCollectionTest, RemovingByEitherSideTakesThePairAway) {
    OneToOneCollection<int, std::string> map;
    map.Put(1, "x");
    map.Put(2, "y");
    // Removing by one half returns the other half, and both directions forget the pair.
    EXPECT_EQ(map.Remove(1), "x");
    EXPECT_EQ(map.Remove(std::string("y")), 2);
    for (int k : {1, 2}) EXPECT_FALSE(map.Contains(k));
    for (const char* t : {"x", "y"}) EXPECT_FALSE(map.Contains(std::string(t)));
    EXPECT_THROW(map.Get(1), std::out_of_range);
    EXPECT_THROW(map.Remove(std::string("x")), std::out_of_range);
    map.Put(1, "y");  // both halves are free again
}

TEST(SerializableDictionaryTest, SavesAsParallelListsAndLoadsThemBack) {
    Korvel::Engine::SerializableDictionary<std::string, int> dict;
    dict["b"] = 2;
    dict["a"] = 1;
    dict.OnBeforeSerialize();
    // The entry for b was added first, yet a comes first: the lists follow the order of the keys,
    // with each value at the index of its key.
    EXPECT_EQ(dict.SerializedKeys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(dict.SerializedValues(), (std::vector<int>{1, 2}));

    Korvel::Engine::SerializableDictionary<std::string, int> loaded;
    loaded.SerializedKeys() = {"x", "y"};
    loaded.SerializedValues() = {7, 8};
    loaded.OnAfterDeserialize();
    EXPECT_EQ(loaded.at("y"), 8);
}

TEST(SerializableDictionaryTest, MismatchedOrRepeatedKeysFailAndLeaveItEmpty) {
    Korvel::Engine::SerializableDictionary<std::string, int> dict;
    // An entry from before the load, there to show that a failed load also discards the earlier
    // contents.
    dict["old"] = 1;
    dict.SerializedKeys() = {"a", "b", "c"};
    dict.SerializedValues() = {1, 2};
    try {
        dict.OnAfterDeserialize();
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "there are 3 keys and 2 values after deserialization. Make sure that both key and value types "
                     "are serializable.");
    }
    EXPECT_TRUE(dict.empty());
    // The two values set above are still in place, so the counts now match and it is the repeated
    // key that makes the load fail.
    dict.SerializedKeys() = {"a", "a"};
    EXPECT_THROW(dict.OnAfterDeserialize(), std::invalid_argument);
    EXPECT_TRUE(dict.empty());
}

TEST(SerializableDictionaryTest, EngineObjectKeysAreSavedOnlyWhileAlive) {
    Engine::Testing::TestRuntime rt;
    Korvel::Engine::SerializableDictionary<Engine::GameObject*, int> dict;
    Engine::GameObject* kept = Engine::GameObject::Create("kept");
    Engine::GameObject* gone = Engine::GameObject::Create("gone");
    dict[kept] = 1;
    dict[gone] = 2;
    dict[nullptr] = 3;
    // The dictionary is not told of the destruction and still holds the entry; saving has to
    // filter it out, along with the null key.
    Engine::DestroyImmediate(gone);
    dict.OnBeforeSerialize();
    EXPECT_EQ(dict.SerializedKeys(), (std::vector<Engine::GameObject*>{kept}));
    EXPECT_EQ(dict.SerializedValues(), (std::vector<int>{1}));
}

}  // namespace
