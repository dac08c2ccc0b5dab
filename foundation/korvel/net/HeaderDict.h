#pragma once
// HTTP header fields by name, in the order they were first set. Names compare without
// regard to letter case, as HTTP has it; setting a name again replaces its value in place.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {
class HttpHeaders;
}

namespace Korvel::Net {

class HeaderDict {
public:
    using Field = std::pair<std::string, std::string>;

    HeaderDict() = default;
    // A copy of `other`; a missing dictionary gives an empty one.
    explicit HeaderDict(const HeaderDict* other) {
        if (other) _fields = other->_fields;
    }
    // The fields of a response. A name that occurs more than once keeps one entry whose value
    // joins the values with ", " in order (how HTTP combines repeated fields).
    explicit HeaderDict(const ::Engine::HttpHeaders& headers);

    void Set(std::string_view name, std::string_view value);
    std::optional<std::string> Get(std::string_view name) const;
    bool Contains(std::string_view name) const { return Get(name).has_value(); }
    bool Remove(std::string_view name);

    size_t Count() const { return _fields.size(); }
    bool Empty() const { return _fields.empty(); }
    auto begin() const { return _fields.begin(); }
    auto end() const { return _fields.end(); }

private:
    std::vector<Field> _fields;
};

}  // namespace Korvel::Net
