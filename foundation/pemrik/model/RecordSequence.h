#pragma once
// A lazy sequence of copies of the records of a map that meet a condition: the condition is
// tested on the stored records each time the sequence is walked, and each step hands out a
// fresh copy. The map must outlive the walk and not change during it.
#include <functional>
#include <iterator>
#include <map>

namespace Pemrik::Model {

template <class TId, class TData>
class RecordSequence {
    using Map = std::map<TId, TData>;
    using Condition = std::function<bool(const TData&)>;

public:
    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = TData;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = TData;

        iterator() = default;
        iterator(typename Map::const_iterator at, typename Map::const_iterator end, const Condition* condition)
            : _at(at), _end(end), _condition(condition) {
            Skip();
        }
        TData operator*() const { return _at->second; }
        iterator& operator++() {
            ++_at;
            Skip();
            return *this;
        }
        iterator operator++(int) {
            iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const iterator& other) const { return _at == other._at; }

    private:
        void Skip() {
            while (_at != _end && _condition && *_condition && !(*_condition)(_at->second)) ++_at;
        }
        typename Map::const_iterator _at{};
        typename Map::const_iterator _end{};
        const Condition* _condition = nullptr;
    };

    RecordSequence(const Map& map, Condition condition) : _map(&map), _condition(std::move(condition)) {}

    iterator begin() const { return iterator(_map->begin(), _map->end(), &_condition); }
    iterator end() const { return iterator(_map->end(), _map->end(), &_condition); }

private:
    const Map* _map;
    Condition _condition;
};

}  // namespace Pemrik::Model
