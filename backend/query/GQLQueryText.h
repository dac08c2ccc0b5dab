#pragma once
// Query texts built from values that come from outside (tournament ids): the value goes into
// the text only when it is a plain value of letters, digits, "-" and "_"; for anything else no
// text is made, so no query is sent.
#include <optional>
#include <string>
#include <string_view>

namespace Harlo::Quindle::GQL {

class GQLQueryText {
public:
    static bool IsPlainValue(std::string_view value);
    // "from <table> where <column> == <value>", or nothing when any part is not plain.
    static std::optional<std::string> WhereEquals(std::string_view table, std::string_view column,
                                                  std::string_view value);
    static constexpr const char* InvalidValueMessage =
        "Query value refused: only letters, digits, '-' and '_' may go into a query";
};

}  // namespace Harlo::Quindle::GQL
