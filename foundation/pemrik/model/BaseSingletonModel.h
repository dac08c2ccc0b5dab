#pragma once
// A holder of one record, handed out only as copies. Before the first Update there is no
// record and Data is empty.
#include <concepts>
#include <optional>

namespace Pemrik::Model {

template <std::copy_constructible TData>
class BaseSingletonModel {
public:
    std::optional<TData> Data() const { return _data; }
    void Update(const TData& data) { _data = data; }

private:
    std::optional<TData> _data;
};

}  // namespace Pemrik::Model
