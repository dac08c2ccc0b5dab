#pragma once
// A priority queue held in a sorted list: the next entry to leave is always at the front, and
// entries of equal priority leave in the order they were added. Each insertion scans the list,
// so it suits small queues (the A* open list of board-sized graphs).
#include <deque>
#include <stdexcept>
#include <utility>

namespace Korvel::Util {

enum class PriorityQueueSortOrder { Asc = 0, Desc = 1 };

template <class K, class T>
class PriorityQueue {
public:
    struct QueueItem {
        T Item;
        K Priority;
    };

    const PriorityQueueSortOrder SortOrder;

    PriorityQueue() : SortOrder(PriorityQueueSortOrder::Asc) {}
    explicit PriorityQueue(PriorityQueueSortOrder sortOrder) : SortOrder(sortOrder) {}

    size_t Count() const { return _items.size(); }
    void Clear() { _items.clear(); }

    void Enqueue(K priority, T item) {
        for (auto it = _items.begin(); it != _items.end(); ++it) {
            const bool before = SortOrder == PriorityQueueSortOrder::Asc ? priority < it->Priority : it->Priority < priority;
            if (before) {
                _items.insert(it, QueueItem{std::move(item), std::move(priority)});
                return;
            }
        }
        _items.push_back(QueueItem{std::move(item), std::move(priority)});
    }

    const T& Peek() const {
        if (_items.empty()) throw std::runtime_error("Empty queue");
        return _items.front().Item;
    }

    T Dequeue() {
        if (_items.empty()) throw std::runtime_error("Empty queue");
        T item = std::move(_items.front().Item);
        _items.pop_front();
        return item;
    }

    T Dequeue(K& priority) {
        if (_items.empty()) throw std::out_of_range("Index was out of range");
        priority = _items.front().Priority;
        return Dequeue();
    }

private:
    std::deque<QueueItem> _items;
};

}  // namespace Korvel::Util
