#pragma once
// The game's backend tables for a headless client with no lobby session: the client's table
// queries are answered from the dev backend's table files (its fixtures first, then its
// tables, as the dev backend itself reads them). Only the query forms the match's stores
// send are understood: "from <table>" and "from <table> where <field> == True|False".
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Ruvo::Testing::Headless {

class LocalTables {
public:
    // `folders` in the order they are searched.
    explicit LocalTables(std::vector<std::string> folders) : _folders(std::move(folders)) {}
    // The rows the query selects, or nothing with the reason in `error`.
    std::optional<std::vector<nlohmann::json>> Answer(const std::string& query, std::string* error) const;

private:
    std::vector<std::string> _folders;
};

}  // namespace Ruvo::Testing::Headless
