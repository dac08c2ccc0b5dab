#include "tests/support/headless/LocalTables.h"

#include <fstream>
#include <regex>

#include "match/core/data/BackendTables.h"

namespace Ruvo::Testing::Headless {

std::optional<std::vector<nlohmann::json>> LocalTables::Answer(const std::string& query, std::string* error) const {
    static const std::regex form(R"(^\s*from\s+([A-Za-z0-9_]+)(?:\s+where\s+([A-Za-z0-9_]+)\s*==\s*(True|False))?\s*$)");
    std::smatch m;
    if (!std::regex_match(query, m, form)) {
        if (error) *error = "query form not understood: " + query;
        return std::nullopt;
    }
    // The table name is letters, digits and underscores only: it cannot leave the folders.
    const std::string table = m[1].str();
    for (const std::string& folder : _folders) {
        std::ifstream in(folder + "/" + table + ".json");
        if (!in) continue;
        nlohmann::json rows = nlohmann::json::parse(in, nullptr, false);
        if (rows.is_discarded() || !rows.is_array()) {
            if (error) *error = "table " + table + " is not a JSON array";
            return std::nullopt;
        }
        std::vector<nlohmann::json> out;
        for (auto& row : rows) {
            if (m[2].matched) {
                const bool wanted = m[3].str() == "True";
                const auto field = row.find(m[2].str());
                if (field == row.end() || !field->is_boolean() || field->get<bool>() != wanted) continue;
            }
            out.push_back(std::move(row));
        }
        return out;
    }
    if (error) *error = "no table " + table;
    return std::nullopt;
}

void LocalTables::Install() const {
    LocalTables copy = *this;
    Data::BackendTables::SetRouteForTesting([copy](const std::string& query, Data::BackendFetch) {
        Data::BackendTableReply reply;
        std::string error;
        if (auto rows = copy.Answer(query, &error)) {
            reply.count = static_cast<int>(rows->size());
            reply.items = std::move(*rows);
        } else {
            reply.error = error;
        }
        return Engine::Promise<Data::BackendTableReply>::Resolved(std::move(reply));
    });
}

}  // namespace Ruvo::Testing::Headless
