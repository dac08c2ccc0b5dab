// The headless client's answers to the match's table queries from table files.
#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"
#include "tests/support/headless/LocalTables.h"

namespace Ruvo::Testing::Headless {
namespace {

TEST(LocalTables, TheStoresQueryFormsFromTheFirstFolderThatHasTheTable) {
    Engine::Testing::TempDir fixtures{"headless-fixtures"}, tables{"headless-tables"};
    // The unnamed stream closes at the end of its statement, so the file is complete before any
    // query reads it. Row "c" has no is_enabled and so must match neither the True nor the False
    // filter.
    std::ofstream(fixtures.Str() + "/ruvans_data.json")
        << R"([{"ruvan_id":"a","is_enabled":true},{"ruvan_id":"b","is_enabled":false},{"ruvan_id":"c"}])";
    // The same table in the second folder must stay hidden. If the folders were merged or searched
    // in reverse, "shadowed" would turn up in the ids.
    std::ofstream(tables.Str() + "/ruvans_data.json") << R"([{"ruvan_id":"shadowed"}])";
    std::ofstream(tables.Str() + "/attacks_data.json") << R"([{"attack_id":"x"}])";
    // This is valid JSON, but an object and not an array of rows, so the query must be refused.
    std::ofstream(tables.Str() + "/broken.json") << R"({"not":"rows"})";
    const LocalTables local({fixtures.Str(), tables.Str()});
    struct Case {
        const char* query;
        std::vector<std::string> ids;  // empty with ok false: refused
        bool ok;
    };
    const Case cases[] = {
        {"from ruvans_data", {"a", "b", "c"}, true},
        {"from ruvans_data where is_enabled == True", {"a"}, true},
        {"from ruvans_data where is_enabled == False", {"b"}, true},
        {"from attacks_data", {"x"}, true},
        {"from missing_table", {}, false},
        {"from broken", {}, false},
        {"from ../ruvans_data", {}, false},
        {"from ruvans_data where is_enabled == 1", {}, false},
        {"one from ruvans_data", {}, false},
    };
    for (const Case& c : cases) {
        std::string error;
        auto rows = local.Answer(c.query, &error);
        // Stopping here on a mismatch protects the dereference of rows below.
        ASSERT_EQ(rows.has_value(), c.ok) << c.query << " " << error;
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << c.query;
            continue;
        }
        std::vector<std::string> ids;
        // Rows of either table give their id here, with attack_id used when ruvan_id is absent.
        for (const auto& row : *rows) ids.push_back(row.value("ruvan_id", row.value("attack_id", "")));
        EXPECT_EQ(ids, c.ids) << c.query;
    }
}

}  // namespace
}  // namespace Ruvo::Testing::Headless
