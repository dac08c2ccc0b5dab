/*
 * Pins the draws of SeededRandom exactly, so that the same seed keeps giving the same results. Raw
 * draws are compared with reference values, whole runs of operations with a golden file, and
 * single operations with a formula over the raw draws. Apply serves both the replay and the writer
 * of the golden file, so both parse and format alike. Range(0) returns the raw draw, and comparing
 * it on two objects of equal seed shows whether they have used the same number of draws.
 */
#include "foundation/game/SeededRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

// ---- the generator against independently published draws of the same algorithm ----

TEST(SeededRandomTest, RawDrawsMatchTheReferenceSequences) {
    struct Case {
        int32_t seed;
        std::vector<int32_t> first;
    };
    // The third draw is listed for the largest seeds because it is the first to differ from seed
    // 0: 1649316172 against 1649316166. The pair 123456789 and -123456789 shares its first draw,
    // as the sign of a seed does not count.
    const std::vector<Case> cases = {
        {0, {1559595546, 1755192844, 1649316166, 1198642031, 442452829, 1200195957, 1945678308, 949569752, 2099272109,
             587775847}},
        {42, {1434747710, 302596119, 269548474}},
        {-7, {822959691, 1871007331, 1419354884}},
        {123456789, {1091672793, 381850644, 1335622286}},
        {-123456789, {1091672793}},
        // The largest seeds wrap in the seeding arithmetic; their first two draws meet seed 0's.
        {INT32_MAX, {1559595546, 1755192844, 1649316172}},
        {INT32_MIN, {1559595546, 1755192844, 1649316172}},
    };
    for (const auto& c : cases) {
        SeededRandom random(c.seed);
        for (size_t i = 0; i < c.first.size(); ++i)
            EXPECT_EQ(random.Range(0), c.first[i]) << "seed " << c.seed << ", draw " << i;
    }
    // A unit draw is the raw draw divided by 2147483647: 1559595546 / 2147483647 gives 0.72624...
    EXPECT_DOUBLE_EQ(SeededRandom(0).Generator().NextUnit(), 0.7262432699679598);
    SeededRandom largest(INT32_MAX);
    // Skips the two draws shared with seed 0, so that NextUnit uses the third, 1649316172.
    largest.Range(0);
    largest.Range(0);
    EXPECT_DOUBLE_EQ(largest.Generator().NextUnit(), 0.7680226921886312);
}

// Draws of a few operations, in the order of `ops`, as text (floats as their bit patterns).
std::string Apply(SeededRandom& random, const std::string& line) {
    std::istringstream in(line);
    std::string op;
    in >> op;
    char buf[64];
    if (op == "Range") {
        std::vector<int32_t> args;
        // The number of arguments picks the overload: "Range 100" calls Range(100), "Range -50 50"
        // calls Range(-50, 50).
        for (int32_t v; in >> v;) args.push_back(v);
        return std::to_string(args.size() == 1 ? random.Range(args[0]) : random.Range(args[0], args[1]));
    }
    if (op == "NextFloat" || op == "FloatRange") {
        float f;
        if (op == "NextFloat") {
            f = random.NextFloat();
        } else {
            float lo, hi;
            in >> lo >> hi;
            // Float arguments select the float overload, which draws differently from the integer
            // one.
            f = random.Range(lo, hi);
        }
        uint32_t bits;
        // The bit pattern makes the text comparison exact, and memcpy reads it without breaking
        // the aliasing rules.
        std::memcpy(&bits, &f, sizeof bits);
        std::snprintf(buf, sizeof buf, "0x%08x", bits);
        return buf;
    }
    if (op == "Shuffle") {
        int n;
        in >> n;
        std::vector<int> items(static_cast<size_t>(n));
        // Starting from 0, 1, 2 and so on makes the printed list the permutation itself.
        for (int i = 0; i < n; ++i) items[static_cast<size_t>(i)] = i;
        random.Shuffle(items);
        std::string out;
        for (int v : items) out += (out.empty() ? "" : " ") + std::to_string(v);
        return out;
    }
    if (op == "Element") {
        int n;
        in >> n;
        std::vector<int> items(static_cast<size_t>(n));
        // Values start at 100, so the text shows an element and not its bare index: index 2 prints
        // 102.
        for (int i = 0; i < n; ++i) items[static_cast<size_t>(i)] = 100 + i;
        return std::to_string(random.Element(items));
    }
    if (op == "Bounded") {
        int32_t lo, hi;
        in >> lo >> hi;
        return std::to_string(random.Generator().NextBounded(lo, hi));
    }
    if (op == "Unit") {
        // Seventeen significant digits are enough to tell any two doubles apart.
        std::snprintf(buf, sizeof buf, "%.17g", random.Generator().NextUnit());
        return buf;
    }
    throw std::runtime_error("unknown op " + op);
}

const char* const kGoldenPath = RUVO_SOURCE_DIR "/tests/foundation/game/SeededRandom_golden.txt";

// The golden file: "seed N" lines, then "<op> <args> -> <result>" lines replayed in order on a
// fresh object per seed.
TEST(SeededRandomTest, DrawsMatchTheGoldenFile) {
    std::ifstream file(kGoldenPath);
    ASSERT_TRUE(file.good()) << kGoldenPath;
    std::unique_ptr<SeededRandom> random;
    int32_t seed = 0;
    int checked = 0;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("seed ", 0) == 0) {
            // A seed line replaces the object, so the draws of one block cannot shift those of the
            // next.
            seed = static_cast<int32_t>(std::stoll(line.substr(5)));
            random = std::make_unique<SeededRandom>(seed);
            continue;
        }
        const size_t arrow = line.find(" -> ");
        // The assertions stop the test here, before a missing arrow or a missing generator is used
        // below.
        ASSERT_NE(arrow, std::string::npos) << line;
        ASSERT_TRUE(random) << "op before any seed";
        // The generator keeps its state from line to line. Removing or reordering an operation
        // therefore changes the results after it, up to the next seed line.
        EXPECT_EQ(Apply(*random, line.substr(0, arrow)), line.substr(arrow + 4)) << "seed " << seed << ": " << line;
        ++checked;
    }
    // Without a minimum, an empty or cut-off file would pass. The writer below produces 58
    // operations for each of 8 seeds, 464 lines.
    EXPECT_GT(checked, 300);
}

// Writes the golden file from this implementation. Run once, by hand, only after checking the
// algorithm:  test_foundation_game --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_Write*'
TEST(SeededRandomTest, DISABLED_WriteGoldenFile) {
    std::vector<std::string> ops;
    for (int i = 0; i < 12; ++i) ops.push_back("Range 0");
    for (int i = 0; i < 6; ++i) ops.push_back("Range 100");
    for (int i = 0; i < 6; ++i) ops.push_back("Range -7");
    for (int i = 0; i < 6; ++i) ops.push_back("Range -50 50");
    // Reversed and equal bounds are recorded as well, since their results are part of the fixed
    // behaviour.
    for (int i = 0; i < 4; ++i) ops.push_back("Range 3 1");
    for (int i = 0; i < 2; ++i) ops.push_back("Range 9 9");
    for (int i = 0; i < 10; ++i) ops.push_back("NextFloat");
    for (int i = 0; i < 4; ++i) ops.push_back("FloatRange 0 10");
    ops.push_back("Shuffle 10");
    ops.push_back("Shuffle 1");
    ops.push_back("Element 5");
    for (int i = 0; i < 3; ++i) ops.push_back("Bounded -126 128");
    for (int i = 0; i < 2; ++i) ops.push_back("Unit");
    std::ofstream out(kGoldenPath);
    // The reader skips this line because of its leading #.
    out << "# Draws of SeededRandom. Generated arenas and pickup scatter depend on them: never edit.\n";
    for (int32_t seed : {0, 5, -5, 161803398, INT32_MIN, INT32_MAX, 42, 99}) {
        out << "seed " << seed << "\n";
        // One object runs the whole list, so each result also depends on how many draws the
        // operations before it used.
        SeededRandom random(seed);
        for (const auto& op : ops) out << op << " -> " << Apply(random, op) << "\n";
    }
}

// ---- operations ----

TEST(SeededRandomTest, EqualSeedsGiveEqualSequences) {
    // The sign of a seed is dropped, so 5 and -5 agree. INT32_MIN has no positive counterpart in
    // int32_t and behaves like INT32_MAX.
    const std::vector<std::pair<int32_t, int32_t>> pairs = {{5, -5}, {INT32_MIN, INT32_MAX}, {77, 77}};
    for (const auto& [a, b] : pairs) {
        SeededRandom ra(a), rb(b);
        for (int i = 0; i < 100; ++i) {
            EXPECT_EQ(ra.Range(0), rb.Range(0));
            EXPECT_EQ(ra.NextFloat(), rb.NextFloat());
        }
    }
}

TEST(SeededRandomTest, RangeIsARemainderOfTheRawDraw) {
    SeededRandom reference(11);
    std::vector<int32_t> raw(6);
    // raw[i] is the draw that the i-th Range call below will use, since each call takes exactly
    // one.
    for (auto& r : raw) r = reference.Range(0);

    SeededRandom random(11);
    EXPECT_EQ(random.Range(1), 0);  // still a draw
    // A width of 0 means no remainder is taken, so the whole raw draw is added to 9.
    EXPECT_EQ(random.Range(9, 9), 9 + raw[1]);
    EXPECT_EQ(random.Range(0), raw[2]);
    // The width is -2, and a C++ remainder takes the sign of the dividend. The draw is not
    // negative, so the remainder is 0 or 1 and the result 3 or 4, never below 3.
    EXPECT_EQ(random.Range(3, 1), 3 + raw[3] % 2);
    EXPECT_EQ(random.Range(-10), raw[4] % 10);
    EXPECT_EQ(random.Range(-5, 5), -5 + raw[5] % 10);
    for (int i = 0; i < 200; ++i) {
        const int32_t v = random.Range(3, 1);
        EXPECT_TRUE(v == 3 || v == 4) << v;
    }
}

TEST(SeededRandomTest, NextFloatSpreadsOverExponentsAndUsesTwoDraws) {
    SeededRandom random(2024);
    int negative = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const float f = random.NextFloat();
        ASSERT_TRUE(std::isfinite(f));
        if (f < 0) ++negative;
    }
    // About half of the floats must be negative: 10000 of 20000, give or take 400.
    EXPECT_NEAR(negative, n / 2, n / 50);

    SeededRandom a(3), b(3);
    a.NextFloat();
    a.NextFloat();
    // Two floats at two draws each equal four raw draws.
    for (int i = 0; i < 4; ++i) b.Range(0);
    EXPECT_EQ(a.Range(0), b.Range(0));

    // u first, then the exponent: (2u - 1) * 2^e rounded to float at the end.
    SeededRandom c(8), d(8);
    // The two draws are separate statements because their order matters. With u = 0.75 and e = 3
    // the float would be (1.5 - 1) * 8 = 4.
    const double u = d.Generator().NextUnit();
    const int32_t e = d.Generator().NextBounded(-126, 128);
    EXPECT_EQ(c.NextFloat(), static_cast<float>((2.0 * u - 1.0) * std::pow(2.0, e)));
    SeededRandom g(8);
    // The float is scaled by the width and shifted, not confined to the bounds: a float of 4 would
    // give 2 * 4 + 1 = 9 for the range 1 to 3.
    EXPECT_EQ(g.Range(1.0f, 3.0f), (3.0f - 1.0f) * static_cast<float>((2.0 * u - 1.0) * std::pow(2.0, e)) + 1.0f);
}

TEST(SeededRandomTest, ShuffleAndElementConsumeOneDrawPerElement) {
    struct Case {
        size_t size;
        int drawsConsumed;
    };
    // A list of one element cannot change order but still costs a draw, so skipping it as a
    // shortcut would shift the draws that follow.
    for (const Case& c : std::vector<Case>{{0, 0}, {1, 1}, {6, 6}}) {
        SeededRandom shuffled(17), counted(17);
        std::vector<int> items(c.size, 0);
        for (size_t i = 0; i < c.size; ++i) items[i] = static_cast<int>(i);
        shuffled.Shuffle(items);
        for (int i = 0; i < c.drawsConsumed; ++i) counted.Range(0);
        EXPECT_EQ(shuffled.Range(0), counted.Range(0)) << "size " << c.size;
        if (c.size == 1) {
            EXPECT_EQ(items, std::vector<int>{0});
        }
    }

    SeededRandom random(17), counted(17);
    std::vector<int> empty;
    EXPECT_THROW(random.Element(empty), std::out_of_range);
    // Matches the draw made before the empty list was found to have no element.
    counted.Range(0);
    EXPECT_EQ(random.Range(0), counted.Range(0));  // the failed Element still drew
}

}  // namespace
