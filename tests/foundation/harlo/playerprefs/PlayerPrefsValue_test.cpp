/*
 * Checks preference values that read through to a key-value store and cache what they find. The
 * typed tests run the same expectations for bool, int, string and double, with Traits supplying
 * the sample values and a direct write to the store that bypasses the value object. Comparing
 * Value, which serves the cache, with ReadValue, which goes to the store, shows where each result
 * came from. The later tests pin down how bools and doubles are laid out in the store, including
 * the split of a double into two integer entries.
 */
#include "foundation/harlo/playerprefs/PlayerPrefsValue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>

#include "foundation/harlo/playerprefs/PlayerPrefsBool.h"
#include "foundation/harlo/playerprefs/PlayerPrefsDouble.h"
#include "foundation/harlo/playerprefs/PlayerPrefsInt.h"
#include "foundation/harlo/playerprefs/PlayerPrefsString.h"
#include "tests/foundation/harlo/playerprefs/PrefsFolder.h"

using namespace Harlo::PlayerPrefsExtensions;
using Engine::PlayerPrefs;

namespace {

// Per type: a default, another value, and a raw write of some third value by another writer.
template <class V>
struct Traits;
// A bool has no third value, so Foreign equals Default here, and it is Other that differs from
// both.
template <>
struct Traits<PlayerPrefsBool> {
    static bool Default() { return true; }
    static bool Other() { return false; }
    static bool Foreign() { return true; }
    // The 7 stands for a true that this type would never write itself, as it stores 1.
    static void WriteForeign(const std::string& key) { PlayerPrefs::SetInt(key, 7); }
    static bool StoreHolds(const std::string& key) { return PlayerPrefs::HasKey(key); }
};
template <>
struct Traits<PlayerPrefsInt> {
    static int32_t Default() { return 42; }
    static int32_t Other() { return -7; }
    static int32_t Foreign() { return 99; }
    static void WriteForeign(const std::string& key) { PlayerPrefs::SetInt(key, 99); }
    static bool StoreHolds(const std::string& key) { return PlayerPrefs::HasKey(key); }
};
template <>
struct Traits<PlayerPrefsString> {
    static std::string Default() { return "fallback"; }
    static std::string Other() { return "chosen"; }
    static std::string Foreign() { return "foreign"; }
    static void WriteForeign(const std::string& key) { PlayerPrefs::SetString(key, "foreign"); }
    static bool StoreHolds(const std::string& key) { return PlayerPrefs::HasKey(key); }
};
template <>
struct Traits<PlayerPrefsDouble> {
    static double Default() { return 0.5; }
    static double Other() { return -1234.25; }
    static double Foreign() { return 2.0; }  // high word 0x40000000, low word 0
    // A double occupies two integer entries, so another writer has to set both halves to change
    // it.
    static void WriteForeign(const std::string& key) {
        PlayerPrefs::SetInt(key + "-0", 0);
        PlayerPrefs::SetInt(key + "-1", 0x40000000);
    }
    // Any one of the three keys counts, so a delete that left half of a double behind would be
    // noticed.
    static bool StoreHolds(const std::string& key) {
        return PlayerPrefs::HasKey(key + "-0") || PlayerPrefs::HasKey(key + "-1") || PlayerPrefs::HasKey(key);
    }
};

template <class V>
class TypedPrefsTest : public FoundationTesting::PrefsFolderTest {};

using PrefsTypes = ::testing::Types<PlayerPrefsBool, PlayerPrefsInt, PlayerPrefsString, PlayerPrefsDouble>;
// Each TYPED_TEST below is compiled and run once for each of these four types, and TypeParam is
// the one under test.
TYPED_TEST_SUITE(TypedPrefsTest, PrefsTypes);

TYPED_TEST(TypedPrefsTest, AKeyNeverWrittenReadsTheDefaultAndStaysUnwritten) {
    using T = Traits<TypeParam>;
    TypeParam value("key", T::Default());
    EXPECT_EQ(value.Value(), T::Default());
    EXPECT_FALSE(value.IsSet());
    // Reading must not store the default, or a later change of the default would not reach users
    // who never chose a value.
    EXPECT_FALSE(T::StoreHolds("key"));
}

TYPED_TEST(TypedPrefsTest, AnAssignmentWritesThroughAndIsServedFromMemoryAfterwards) {
    using T = Traits<TypeParam>;
    TypeParam value("key", T::Default());
    value.SetValue(T::Other());
    EXPECT_TRUE(value.IsSet());
    EXPECT_EQ(value.ReadValue(), T::Other());
    // Another writer changes the store: the cached value stands, the raw read sees the change.
    T::WriteForeign("key");
    // For the int, the store now holds 99 while the object still answers -7.
    EXPECT_EQ(value.Value(), T::Other());
    EXPECT_EQ(value.ReadValue(), T::Foreign());
}

TYPED_TEST(TypedPrefsTest, TheFirstReadCachesTheStoredValueForGood) {
    using T = Traits<TypeParam>;
    {
        TypeParam writer("key", T::Default());
        writer.SetValue(T::Other());
    }
    // Closing the store forces the next read to come from disk, so the value must have been saved
    // and not merely held in memory.
    FoundationTesting::PrefsFolderTest::Restart();
    TypeParam reader("key", T::Default());
    EXPECT_EQ(reader.Value(), T::Other());
    T::WriteForeign("key");
    // The reader never assigned anything; its first read alone is enough to fix the value against
    // later writes.
    EXPECT_EQ(reader.Value(), T::Other());
}

TYPED_TEST(TypedPrefsTest, TwoObjectsOnOneKeyCacheIndependently) {
    using T = Traits<TypeParam>;
    TypeParam first("key", T::Default());
    TypeParam second("key", T::Default());
    // This read caches the default although nothing is stored, which is why the write through the
    // second object goes unseen by the first.
    EXPECT_EQ(first.Value(), T::Default());
    second.SetValue(T::Other());
    EXPECT_EQ(first.Value(), T::Default());
    EXPECT_EQ(second.Value(), T::Other());
}

TYPED_TEST(TypedPrefsTest, DeleteRemovesTheEntryAndTheValueReadsTheDefault) {
    using T = Traits<TypeParam>;
    TypeParam value("key", T::Default());
    value.SetValue(T::Other());
    EXPECT_EQ(value.Value(), T::Other());
    value.Delete();
    // Delete has to drop the cached value along with the entry, or the old assignment would still
    // be served.
    EXPECT_EQ(value.Value(), T::Default());
    EXPECT_FALSE(value.IsSet());
    EXPECT_FALSE(T::StoreHolds("key"));

    TypeParam neverRead("key2", T::Default());
    T::WriteForeign("key2");
    // Here nothing is cached when Delete runs; it must still remove an entry that another writer
    // made.
    neverRead.Delete();
    EXPECT_EQ(neverRead.Value(), T::Default());
}

TYPED_TEST(TypedPrefsTest, AnEmptyKeyNameFailsOnFirstUseWithoutTouchingTheStore) {
    using T = Traits<TypeParam>;
    TypeParam value("", T::Default());
    // Construction and these two getters accept an empty name, and the failure waits for the first
    // call that needs the store.
    EXPECT_EQ(value.KeyName(), "");
    EXPECT_EQ(value.DefaultValue(), T::Default());
    auto notInitialized = ::testing::ThrowsMessage<std::runtime_error>(::testing::StrEq("Not initialized"));
    EXPECT_THAT([&] { (void)value.Value(); }, notInitialized);
    EXPECT_THAT([&] { value.SetValue(T::Other()); }, notInitialized);
    EXPECT_THAT([&] { (void)value.IsSet(); }, notInitialized);
    EXPECT_FALSE(T::StoreHolds(""));
}

using PlayerPrefsBoolTest = FoundationTesting::PrefsFolderTest;

TEST_F(PlayerPrefsBoolTest, AnyPositiveStoredIntegerReadsTrue) {
    const struct {
        int32_t stored;
        bool expected;
    } cases[] = {{1, true}, {2, true}, {1000, true}, {0, false}, {-1, false}, {INT32_MIN, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        PlayerPrefs::SetInt("flag", c.stored);
        // The default is the opposite of the expected result, so a value that fell back to its
        // default would fail the test.
        PlayerPrefsBool flag("flag", !c.expected);
        EXPECT_EQ(flag.Value(), c.expected);
    }
}

TEST_F(PlayerPrefsBoolTest, WritesOnlyOneOrZero) {
    PlayerPrefsBool flag("flag", false);
    flag.SetValue(true);
    // The fallback of -1 is neither 1 nor 0, so a missing key cannot pass for a stored bool.
    EXPECT_EQ(PlayerPrefs::GetInt("flag", -1), 1);
    flag.SetValue(false);
    EXPECT_EQ(PlayerPrefs::GetInt("flag", -1), 0);
}

using PlayerPrefsDoubleTest = FoundationTesting::PrefsFolderTest;

// Comparing bits is stricter than ==, which treats -0.0 and 0.0 as equal.
uint64_t Bits(double d) { return std::bit_cast<uint64_t>(d); }

TEST_F(PlayerPrefsDoubleTest, RoundTripsBitForBitThroughTheStore) {
    const double cases[] = {
        235534354352355.3,
        -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::infinity(),
        -0.0,
        -98765.4321,
        std::numeric_limits<double>::denorm_min(),
        std::bit_cast<double>(uint64_t{0x3FF0000080000000}),  // low word has its top bit set
        std::bit_cast<double>(uint64_t{0xC0000000FFFFFFFF}),  // negative, low word all ones
    };
    for (double original : cases) {
        SCOPED_TRACE(original);
        PlayerPrefsDouble writer("test", 0.0);
        writer.SetValue(original);
        EXPECT_EQ(Bits(writer.ReadValue()), Bits(original));
        // The first check reads from the open store; after the restart a new object has to rebuild
        // the number from disk.
        Restart();
        PlayerPrefsDouble reader("test", 0.0);
        EXPECT_TRUE(reader.IsSet());
        EXPECT_EQ(Bits(reader.Value()), Bits(original));
    }
}

TEST_F(PlayerPrefsDoubleTest, StoresTheLowWordUnderDashZeroAndTheHighWordUnderDashOne) {
    PlayerPrefsDouble value("d", 0.0);
    value.SetValue(std::bit_cast<double>(uint64_t{0xC01234568ABCDEF0}));
    // GetInt returns a signed value, negative for both of these words, so the cast brings back the
    // bit pattern for comparison.
    EXPECT_EQ(static_cast<uint32_t>(PlayerPrefs::GetInt("d-0")), 0x8ABCDEF0u);
    EXPECT_EQ(static_cast<uint32_t>(PlayerPrefs::GetInt("d-1")), 0xC0123456u);
    EXPECT_FALSE(PlayerPrefs::HasKey("d"));
}

TEST_F(PlayerPrefsDoubleTest, IsSetOnlyWithBothSubKeys) {
    const struct {
        const char* present;
        bool set;
    } cases[] = {{"-0", false}, {"-1", false}, {"both", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.present);
        PlayerPrefs::DeleteAll();
        // Each name other than both leaves out the opposite half: with -0 only d-0 is written, and
        // with -1 only d-1.
        if (std::string(c.present) != "-1") PlayerPrefs::SetInt("d-0", 0);
        if (std::string(c.present) != "-0") PlayerPrefs::SetInt("d-1", 0x40000000);  // 2.0
        PlayerPrefsDouble value("d", 0.5);
        EXPECT_EQ(value.IsSet(), c.set);
        // A lone half is not combined with a zero for the missing one; the value reads as the
        // default 0.5.
        EXPECT_EQ(value.Value(), c.set ? 2.0 : 0.5);
    }
}

}  // namespace
