#pragma once
// Named text fields encoded as an application/x-www-form-urlencoded body.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/korvel/net/HeaderDict.h"

namespace Korvel::Net {

class WWWForm {
public:
    void AddField(std::string name, std::string value) { _fields.emplace_back(std::move(name), std::move(value)); }
    // "a=1&b=two%20words": every byte but unreserved characters percent-encoded.
    std::vector<uint8_t> Data() const;
    // Content-Type: application/x-www-form-urlencoded.
    HeaderDict Headers() const;

private:
    std::vector<std::pair<std::string, std::string>> _fields;
};

}  // namespace Korvel::Net
