/*
 * Checks random picks from collections and enums, and the shuffles. Picks and the lazy shuffle run
 * on the real generator, so those tests look only at properties that hold for any sequence or fail
 * with negligible chance. The in-place shuffles run on scripted raw values, which makes each swap
 * predictable.
 */
#include "foundation/pemrik/RandomHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <set>
#include <vector>

#include "foundation/pemrik/MathUtils.h"
#include "tests/foundation/pemrik/ScriptedRandom.h"

using FoundationTesting::ScriptedGlobalRandom;
using Pemrik::Utils::MathUtils;
using Pemrik::Utils::RandomHelper;

enum class Rarity { Common, Rare, Epic };

// Lists the enum's members for RandomEnumMember and has to be declared before the first use with
// Rarity.
template <>
struct Pemrik::Utils::EnumMembers<Rarity> {
    static constexpr std::array<Rarity, 3> Values{Rarity::Common, Rarity::Rare, Rarity::Epic};
};

namespace {

// With 200 draws from three members, the chance of missing a given one is (2/3)^200, practically
// nil. An empty collection throws instead of returning a default.
TEST(RandomHelperTest, MembersComeFromTheCollection) {
    const std::vector<int> vec{4, 8, 15};
    const std::list<int> seq{16, 23, 42};
    std::set<int> seenVec, seenSeq;
    std::set<Rarity> seenEnum;
    for (int i = 0; i < 200; ++i) {
        seenVec.insert(RandomHelper::RandomCollectionMember(vec));
        seenSeq.insert(RandomHelper::RandomCollectionMember(seq));
        seenEnum.insert(RandomHelper::RandomEnumMember<Rarity>());
    }
    EXPECT_EQ(seenVec, (std::set<int>{4, 8, 15}));
    EXPECT_EQ(seenSeq, (std::set<int>{16, 23, 42}));
    EXPECT_EQ(seenEnum.size(), 3u);
    EXPECT_THROW(RandomHelper::RandomCollectionMember(std::vector<int>{}), std::out_of_range);
}

TEST(RandomHelperTest, ShuffledCollectionIsAPermutationDrawnAnewOnEachWalk) {
    std::vector<int> input(20);
    for (int i = 0; i < 20; ++i) input[static_cast<size_t>(i)] = i;
    auto shuffled = RandomHelper::GetRandomlyShuffledCollection(input);
    std::vector<int> first, second;
    for (int v : shuffled) first.push_back(v);
    for (int v : shuffled) second.push_back(v);
    EXPECT_TRUE(std::is_permutation(first.begin(), first.end(), input.begin()));
    EXPECT_TRUE(std::is_permutation(second.begin(), second.end(), input.begin()));
    EXPECT_NE(first, second);  // equal orders have a chance of 1 in 20!
}

// For {1, 2, 3} and draws 2, 0, 0: index 0 swaps with 0 + 2 % 3 = 2, giving {3, 2, 1}; the other
// two swap with themselves. The last index draws as well, so n elements use n draws.
TEST(RandomHelperTest, InPlaceShufflesSwapEachIndexWithADrawFromTheRest) {
    struct Case {
        std::vector<int> input;
        std::vector<uint32_t> draws;
        std::vector<int> expected;
        size_t drawsUsed;
    };
    // j = i + raw % (count - i)
    const std::vector<Case> cases = {
        {{}, {0}, {}, 0},
        {{7}, {5}, {7}, 1},
        {{1, 2, 3}, {2, 0, 0}, {3, 2, 1}, 3},
        {{1, 2, 3, 4}, {1, 2, 0, 0}, {2, 4, 3, 1}, 4},
    };
    for (const auto& c : cases) {
        for (int form = 0; form < 2; ++form) {
            std::vector<int> list = c.input;
            // Built anew for each form, so both shuffles start at the first scripted draw.
            ScriptedGlobalRandom random(c.draws);
            if (form == 0)
                RandomHelper::ShuffleListInPlace(list);
            else
                MathUtils::Shuffle(list);
            EXPECT_EQ(list, c.expected);
            EXPECT_EQ(random.Drawn(), c.drawsUsed);
        }
    }
}

}  // namespace
