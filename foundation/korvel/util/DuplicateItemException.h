#pragma once
#include <exception>

namespace Korvel::Util {

// A pair whose key or item is already present in a one-to-one collection.
class DuplicateItemException : public std::exception {
public:
    const char* what() const noexcept override { return "DuplicateItemException"; }
};

}  // namespace Korvel::Util
