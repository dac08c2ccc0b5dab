/*
 * Answers a table query from JSON files on disk. The query is split at white space and matched
 * against two fixed shapes, then the folders are tried in order and the first that has the table's
 * file answers alone; rows are not merged across folders.
 */
#include "tests/support/headless/LocalTables.h"

#include <cctype>
#include <fstream>
#include <sstream>


namespace Ruvo::Testing::Headless {

namespace {

bool IsName(const std::string& word) {
    if (word.empty()) return false;
    // The cast matters because std::isalnum is undefined for negative char values.
    for (char c : word)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

}  // namespace

std::optional<std::vector<nlohmann::json>> LocalTables::Answer(const std::string& query, std::string* error) const {
    std::vector<std::string> words;
    std::istringstream in(query);
    for (std::string word; in >> word;) words.push_back(word);
    // The shapes are told apart by word count, so "==" needs spaces around it: "a==True" is one
    // word and is refused.
    const bool plain = words.size() == 2;
    const bool filtered = words.size() == 6 && words[2] == "where" && IsName(words[3]) && words[4] == "==" &&
                          (words[5] == "True" || words[5] == "False");
    if ((!plain && !filtered) || words[0] != "from" || !IsName(words[1])) {
        if (error) *error = "query form not understood: " + query;
        return std::nullopt;
    }
    // The table name is letters, digits and underscores only: it cannot leave the folders.
    const std::string table = words[1];
    for (const std::string& folder : _folders) {
        std::ifstream file(folder + "/" + table + ".json");
        if (!file) continue;
        nlohmann::json rows = nlohmann::json::parse(file, nullptr, false);
        // A broken file ends the search with an error instead of falling through to a later
        // folder.
        if (rows.is_discarded() || !rows.is_array()) {
            if (error) *error = "table " + table + " is not a JSON array";
            return std::nullopt;
        }
        std::vector<nlohmann::json> out;
        for (auto& row : rows) {
            if (filtered) {
                const bool wanted = words[5] == "True";
                const auto field = row.find(words[3]);
                // A row whose field is missing or not a boolean matches neither True nor False.
                if (field == row.end() || !field->is_boolean() || field->get<bool>() != wanted) continue;
            }
            out.push_back(std::move(row));
        }
        return out;
    }
    if (error) *error = "no table " + table;
    return std::nullopt;
}

}  // namespace Ruvo::Testing::Headless
