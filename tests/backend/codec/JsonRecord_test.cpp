/*
 * Checks how JsonRecord writes structs with listed fields to JSON and reads them back, in its Http
 * and Socket modes. The structs below hold a member of each kind under test, among them optional
 * text, an enum, nested lists and maps. Some tests write a record and inspect the JSON, others
 * read a body and inspect the members, so the structs' initial values are part of what is
 * expected. Values of the wrong type must raise JsonRecordError with the path of the offending
 * value in its text.
 */
#include "backend/codec/JsonRecord.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace Harlo::Quindle::Utils;
using nlohmann::json;

namespace {

// The gap between the values shows that the number travels: Blue must be written as 4, not as its
// position 1.
enum class Colour { Red = 0, Blue = 4 };

struct Item {
    int id = 0;
    std::string name;
    QUINDLE_FIELDS(Item, id, name)
};

struct Base {
    std::optional<std::string> id;
    QUINDLE_FIELDS(Base, id)
};

// The initial values tell an absent key from one that was read: plain stays "kept" when the body
// has no such key.
struct Record : Base {
    std::optional<std::string> auth;
    std::string plain = "kept";
    bool flag = false;
    Colour colour = Colour::Red;
    float ratio = 0.5f;
    std::vector<Item> items;
    std::optional<Item> maybe;
    json raw;
    QUINDLE_FIELDS_DERIVED(Record, Base, auth, plain, flag, colour, ratio, items, maybe, raw)
};

}  // namespace

TEST(JsonRecord, WritesBaseFieldsFirstAndMissingValuesByMode) {
    Record r;
    r.colour = Colour::Blue;
    const auto http = JsonRecord::ToJson(r, JsonMode::Http);
    // Storing the result as json sorts its keys, which does no harm to lookups by name. The order
    // is checked on http, which keeps the type ToJson returned.
    const json socket = JsonRecord::ToJson(r, JsonMode::Socket);
    // A missing text is "" over HTTP and null on a socket; other missing values are null.
    EXPECT_EQ(http["id"], "");
    EXPECT_EQ(http["auth"], "");
    EXPECT_TRUE(socket["id"].is_null());
    EXPECT_TRUE(socket["auth"].is_null());
    EXPECT_TRUE(http["maybe"].is_null());
    EXPECT_EQ(http["colour"], 4);
    EXPECT_EQ(http["flag"], false);
    // An empty list is written as an empty array, not as null.
    EXPECT_EQ(http["items"], nlohmann::ordered_json::array());
    EXPECT_EQ(JsonRecord::ToText(Item{3, "x"}, JsonMode::Socket), R"({"id":3,"name":"x"})");
    std::vector<std::string> keys;
    for (auto it = http.begin(); it != http.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "auth", "plain", "flag", "colour", "ratio", "items", "maybe", "raw"}));
}

TEST(JsonRecord, ReadsKeysExactlyOverHttpAndWithoutCaseOnSockets) {
    // The body offers id in two spellings, and auth and flag only in another letter case. The
    // unknown key must be ignored in both modes.
    const json body = {{"ID", "upper"}, {"id", "lower"}, {"Auth", "k"}, {"FLAG", true}, {"unknown", 1}};
    const auto http = JsonRecord::FromJson<Record>(body, JsonMode::Http);
    EXPECT_EQ(http.id, "lower");
    EXPECT_FALSE(http.auth.has_value());  // "Auth" is not "auth" over HTTP
    EXPECT_FALSE(http.flag);
    const auto socket = JsonRecord::FromJson<Record>(body, JsonMode::Socket);
    EXPECT_EQ(socket.id, "lower");  // the exact spelling wins
    EXPECT_EQ(socket.auth, "k");
    EXPECT_TRUE(socket.flag);
    EXPECT_EQ(socket.plain, "kept");  // absent: as constructed
}

TEST(JsonRecord, ReadsNestedValuesAndNulls) {
    // The second item has 2.0 for an int, which fits because it has no fraction, and null for a
    // plain text, which reads as "".
    const json body = {{"items", {{{"id", 1}, {"name", "a"}}, {{"id", 2.0}, {"name", nullptr}}}},
                       {"maybe", {{"id", 9}}},
                       {"auth", nullptr},
                       {"colour", 4},
                       {"ratio", 2},
                       {"raw", {{"any", {1, 2}}}}};
    const auto r = JsonRecord::FromJson<Record>(body, JsonMode::Socket);
    ASSERT_EQ(r.items.size(), 2u);
    EXPECT_EQ(r.items[1].id, 2);
    EXPECT_EQ(r.items[1].name, "");
    ASSERT_TRUE(r.maybe.has_value());
    EXPECT_EQ(r.maybe->id, 9);
    EXPECT_FALSE(r.auth.has_value());
    EXPECT_EQ(r.colour, Colour::Blue);
    EXPECT_FLOAT_EQ(r.ratio, 2.0f);
    EXPECT_EQ(r.raw["any"][1], 2);
}

TEST(JsonRecord, AValueThatDoesNotFitNamesItsPath) {
    struct Case {
        json body;
        const char* path;
    };
    // Each body breaks one rule: 1.5 has a fraction, and 1e12 is whole but beyond a 32-bit int.
    // The path gives the list index too, as in items[0].id.
    for (const Case& c : {Case{{{"flag", "yes"}}, "'flag'"},
                          Case{{{"items", {{{"id", 1.5}}}}}, "'items[0].id'"},
                          Case{{{"items", {{{"id", 1e12}}}}}, "'items[0].id'"},
                          Case{{{"maybe", 3}}, "'maybe'"},
                          Case{{{"items", "x"}}, "'items'"}}) {
        try {
            JsonRecord::FromJson<Record>(c.body, JsonMode::Socket);
            // Reached only when nothing was thrown. It records the failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << c.body.dump();
        } catch (const JsonRecordError& e) {
            EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << e.what();
        }
    }
}

namespace {
struct Counts {
    std::map<std::string, int> counts;
    std::map<std::string, std::vector<Item>> lists;
    QUINDLE_FIELDS(Counts, counts, lists)
};
}  // namespace

// Maps with text keys travel as JSON objects both ways; a value that does not fit names its key.
TEST(JsonRecord, TextKeyedMapsAreObjects) {
    const json body = {{"counts", {{"coin_rush", 2}, {"battle_royale", 0}}},
                       {"lists", {{"a", {{{"id", 3}, {"name", "x"}}}}}}};
    const auto r = JsonRecord::FromJson<Counts>(body, JsonMode::Socket);
    EXPECT_EQ(r.counts, (std::map<std::string, int>{{"battle_royale", 0}, {"coin_rush", 2}}));
    ASSERT_EQ(r.lists.at("a").size(), 1u);
    EXPECT_EQ(r.lists.at("a")[0].id, 3);
    // Compared as parsed JSON, so the order of keys plays no part. The count of 0 must survive the
    // round trip as well.
    EXPECT_EQ(json::parse(JsonRecord::ToText(r, JsonMode::Socket)), body);
    // Null for a map reads as an empty map and is no error.
    EXPECT_TRUE(JsonRecord::FromJson<Counts>({{"counts", nullptr}}, JsonMode::Socket).counts.empty());
    try {
        JsonRecord::FromJson<Counts>({{"counts", {{"coin_rush", "two"}}}}, JsonMode::Socket);
        ADD_FAILURE() << "a text count was read";
    } catch (const JsonRecordError& e) {
        EXPECT_NE(std::string(e.what()).find("counts.coin_rush"), std::string::npos) << e.what();
    }
    // An array is refused where a map is expected, since its values have no keys.
    EXPECT_THROW(JsonRecord::FromJson<Counts>({{"counts", {1, 2}}}, JsonMode::Socket), JsonRecordError);
}
