// The dev backend's character, attack and client-settings tables: every row carries every field
// of its record, with the right types, and every attack a character names exists.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "match/core/ClientSettingsV1.h"
#include "match/core/data/BackendAttacksData.h"
#include "match/core/data/BackendRuvanData.h"

using namespace Ruvo::Data;
using nlohmann::json;

namespace {

// A file that cannot be opened is named by the expectation, which does not stop the test; the
// parse then throws on the unreadable stream.
json Table(const std::string& relative) {
    std::ifstream in(std::string(RUVO_SOURCE_DIR) + "/devbackend/" + relative);
    EXPECT_TRUE(in.good()) << relative;
    return json::parse(in);
}

// Reads every row strictly and checks it names every field of R.
template <class R>
std::vector<R> Rows(const std::string& relative) {
    std::vector<R> out;
    const json rows = Table(relative);
    // The required keys come from writing out a default record, so the list follows the fields R
    // serialises and needs no upkeep here. The check runs one way: a key in the row that R does
    // not write is not reported by it.
    const json keys = Harlo::Quindle::Utils::JsonRecord::ToJson(R{}, Harlo::Quindle::Utils::JsonMode::Http);
    for (const auto& row : rows) {
        for (const auto& [key, value] : keys.items()) EXPECT_TRUE(row.contains(key)) << relative << " lacks " << key;
        R record;
        Harlo::Quindle::Utils::JsonRecord::FromJson(row, record, Harlo::Quindle::Utils::JsonMode::Http);
        out.push_back(record);
    }
    return out;
}

}  // namespace

TEST(DevBackendTables, CharactersAttacksAndClientSettingsAreComplete) {
    const auto ruvans = Rows<BackendRuvanData>("fixtures/tables/ruvans_data.json");
    const auto npcs = Rows<BackendRuvanData>("tables/npcs_data.json");
    const auto attacks = Rows<BackendAttacksData>("tables/attacks_data.json");
    const auto settings = Rows<Ruvo::Match::ClientSettingsV1>("tables/client_settings_v1.json");
    EXPECT_GE(ruvans.size(), 4u);
    EXPECT_GE(npcs.size(), 1u);
    ASSERT_EQ(settings.size(), 1u);

    std::set<std::string> attackIds;
    // The insert reports false for an id already present, so a duplicate attack fails here. The
    // set must be full before the character loop looks up attack ids in it.
    for (const auto& a : attacks) EXPECT_TRUE(attackIds.insert(a.attack_id).second) << a.attack_id;
    std::set<std::string> ids;
    std::set<int> indices;
    // Both tables share one set of ids and one set of indices, because GameData holds players and
    // guards together. A guard that reused a player character's index would fail here, just as
    // GameData reports a repeated index as an error.
    for (const auto* table : {&ruvans, &npcs}) {
        for (const auto& r : *table) {
            EXPECT_TRUE(ids.insert(r.ruvan_id).second) << r.ruvan_id;
            EXPECT_TRUE(indices.insert(r.obsolete_index).second) << r.ruvan_id;
            EXPECT_TRUE(attackIds.count(r.regular_attack_id)) << r.ruvan_id;
            EXPECT_TRUE(attackIds.count(r.super_attack_id)) << r.ruvan_id;
        }
    }
}
