#pragma once
// A record kept by a store: a value type with an id, copied whole (its copy is its clone).
#include <concepts>
#include <type_traits>

namespace Pemrik::Model {

template <class TId>
struct IDataModel {
    TId Id{};
};

// A record type for a store keyed by TId.
template <class TData, class TId>
concept DataModel = std::derived_from<TData, IDataModel<TId>> && std::copy_constructible<TData>;

}  // namespace Pemrik::Model
