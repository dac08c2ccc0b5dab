#pragma once
// The query request {q} and the reply of every query: {items, count, error}. `T` is the
// sender's row record, or a 32-bit integer for counting queries.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend/codec/JsonRecord.h"

namespace Harlo::Quindle::GQL {

struct GQLRequest {
    std::string q;
    QUINDLE_FIELDS(GQLRequest, q)
};

template <class T>
struct GQLResponse {
    std::optional<std::vector<T>> items;
    int32_t count = 0;
    std::optional<std::string> error;  // none when the query succeeded

    // An error is present, even an empty one.
    bool IsError() const { return error.has_value(); }
    // The first item, or T's default value when there is none.
    T FirstOrDefault() const {
        const T* first = FirstSafe();
        return first ? *first : T{};
    }
    // The first item; std::out_of_range "No first item in query results" when there is none.
    T First() const {
        const T* first = FirstSafe();
        if (!first) throw std::out_of_range("No first item in query results");
        return *first;
    }

    QUINDLE_FIELDS(GQLResponse, items, count, error)

private:
    const T* FirstSafe() const { return items && !items->empty() ? &items->front() : nullptr; }
};

}  // namespace Harlo::Quindle::GQL
