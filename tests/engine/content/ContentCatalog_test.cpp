/*
 * Tests the parsing of the package catalogue and the lookups on it. Failures come in two grades: a
 * bad entry is skipped with a warning while its neighbours stay, and a document without a package
 * list is refused with an exception. Most tests start from one well-formed entry and change a
 * single field, so the outcome can be laid to that field.
 */
#include "engine/content/ContentCatalog.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/ContentKey.h"
#include "engine/core/Log.h"

using namespace Engine;
using namespace Engine::Content;
using nlohmann::json;

namespace {

// A SHA-256 written in hex has 64 digits; these are lower case, the form that the catalogue
// stores.
const std::string GoodHash(64, 'a');

// Builds an entry that parses without complaint. It has no "assets" field, so that field is
// optional.
json Package(json key) {
    return {{"key", std::move(key)}, {"labels", {"Ruvan"}}, {"size", 10}, {"sha256", GoodHash}, {"templates", {"A"}}};
}

struct KeyCase {
    const char* name;
    // A std::string rather than a C string, because one key contains a zero byte.
    std::string key;
    bool safe;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class ContentKeys : public ::testing::TestWithParam<KeyCase> {};

// Keys become file names in the cache folder and parts of download addresses.
TEST_P(ContentKeys, OnlySafeKeysEnterTheCatalogue) {
    const auto& c = GetParam();
    // The key is checked by the rule itself and then through Parse, which shows that the catalogue
    // applies the rule.
    EXPECT_EQ(IsSafeKey(c.key), c.safe);
    ScopedLogCapture log;
    auto catalog = ContentCatalog::Parse(json{{"packages", {Package(c.key)}}}.dump());
    EXPECT_EQ(catalog.Entries().size(), c.safe ? 1u : 0u);
    if (!c.safe) {
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "unsafe key"));
    }
}

// Lengths 128 and 129 sit on either side of the limit. The "Nul" key is given its length of 3,
// since otherwise it would end at the zero byte and become the safe key "a". Single dots inside a
// key are allowed, but not a leading dot or two in a row.
INSTANTIATE_TEST_SUITE_P(Cases, ContentKeys,
                         ::testing::Values(KeyCase{"Plain", "ruvan-alpha_2.v3", true},
                                           KeyCase{"Longest", std::string(128, 'k'), true},
                                           KeyCase{"Parent", "..", false}, KeyCase{"Dot", ".", false},
                                           KeyCase{"ParentPrefix", "../cache", false},
                                           KeyCase{"InnerDots", "a..b", false}, KeyCase{"Hidden", ".profile", false},
                                           KeyCase{"Absolute", "/etc/passwd", false}, KeyCase{"Slash", "a/b", false},
                                           KeyCase{"Backslash", "a\\b", false}, KeyCase{"Empty", "", false},
                                           KeyCase{"TooLong", std::string(129, 'k'), false},
                                           KeyCase{"Space", "a b", false}, KeyCase{"Nul", std::string("a\0b", 3), false},
                                           KeyCase{"NonAscii", "caf\xc3\xa9", false},
                                           KeyCase{"UrlSyntax", "a?b=c", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each part between slashes must be a safe key in itself. A leading, trailing or doubled slash
// therefore fails, because it leaves an empty part.
TEST(ContentResourcePaths, AreSafeKeysJoinedBySlashes) {
    EXPECT_TRUE(IsSafeResourcePath("Pickups"));
    EXPECT_TRUE(IsSafeResourcePath("Pickups/Rare/Gem"));
    for (const char* bad : {"", "/Pickups", "Pickups/", "Pickups//Gem", "Pickups/../../etc", "..", "Pickups\\Gem"})
        EXPECT_FALSE(IsSafeResourcePath(bad)) << bad;
}

struct EntryCase {
    const char* name;
    // Damages a good entry in place; the warning must then contain the text in problem.
    std::function<void(json&)> spoil;
    const char* problem;
};

void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class CatalogueEntries : public ::testing::TestWithParam<EntryCase> {};

TEST_P(CatalogueEntries, MalformedEntriesAreSkippedAndTheRestKept) {
    // The spoiled entry comes second, and entries are counted from 0, so the warning names entry
    // 1. The order also matters for "DuplicateKey": the earlier entry keeps the key and the later
    // one is dropped.
    json bad = Package("bad");
    GetParam().spoil(bad);
    ScopedLogCapture log;
    auto catalog = ContentCatalog::Parse(json{{"packages", {Package("good"), bad}}}.dump());
    ASSERT_EQ(catalog.Entries().size(), 1u);
    EXPECT_EQ(catalog.Entries()[0].key, "good");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, std::string("entry 1: ") + GetParam().problem));
}

// Each case breaks one field. "HugeSize" is a single byte over the limit, and "HashNotHex" has the
// right length, so only its digits can be at fault.
INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogueEntries,
    ::testing::Values(EntryCase{"NotAnObject", [](json& e) { e = 5; }, "not an object"},
                      EntryCase{"NoKey", [](json& e) { e.erase("key"); }, "no key"},
                      EntryCase{"NegativeSize", [](json& e) { e["size"] = -1; }, "bad size"},
                      EntryCase{"FractionalSize", [](json& e) { e["size"] = 1.5; }, "bad size"},
                      EntryCase{"HugeSize", [](json& e) { e["size"] = ContentCatalog::MaxPackageBytes + 1; }, "size above the limit"},
                      EntryCase{"ShortHash", [](json& e) { e["sha256"] = "abc"; }, "bad sha256"},
                      EntryCase{"HashNotHex", [](json& e) { e["sha256"] = std::string(64, 'g'); }, "bad sha256"},
                      EntryCase{"LabelNotAString", [](json& e) { e["labels"] = {1}; }, "bad labels"},
                      EntryCase{"TemplatesNotAList", [](json& e) { e["templates"] = "A"; }, "bad templates"},
                      EntryCase{"EmptyAssetName", [](json& e) { e["assets"] = {""}; }, "bad assets"},
                      EntryCase{"DuplicateKey", [](json& e) { e["key"] = "good"; }, "duplicate key"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ContentCatalog, MatchesKeysAndLabelsAndNormalisesHashes) {
    json upper = Package("alpha");
    // Upper-case digits are accepted and stored in lower case, so this hash compares equal to
    // GoodHash below.
    upper["sha256"] = std::string(64, 'A');
    json beta = Package("beta");
    // The label repeats the other package's key on purpose: Match looks at both, and returns the
    // packages in catalogue order.
    beta["labels"] = {"Weapon", "alpha"};
    auto catalog = ContentCatalog::Parse(json{{"packages", {upper, beta}}}.dump());
    EXPECT_EQ(catalog.Find("alpha")->sha256, GoodHash);
    auto match = catalog.Match("alpha");
    ASSERT_EQ(match.size(), 2u) << "the key of one and a label of the other";
    EXPECT_EQ(match[0]->key, "alpha");
    EXPECT_EQ(match[1]->key, "beta");
    EXPECT_TRUE(catalog.Match("Skin").empty());
}

TEST(ContentCatalog, ADocumentWithoutPackagesIsRefused) {
    // The last text has a "packages" member, but it is an object instead of a list, and that is
    // refused too.
    for (const char* text : {"", "not json", "[]", "{}", R"({"packages": {}})"})
        EXPECT_THROW(ContentCatalog::Parse(text), std::runtime_error) << text;
}

}  // namespace
