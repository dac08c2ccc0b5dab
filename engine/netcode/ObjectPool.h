#pragma once
// A free list of reusable objects of one type. Objects come out with Take() and go
// back with Return(); the pool keeps at most `maxKept` of them.
#include <functional>
#include <memory>
#include <vector>

namespace Engine::Net {

template <class T>
class ObjectPool {
public:
    using Factory = std::function<std::unique_ptr<T>()>;

    explicit ObjectPool(Factory factory, size_t maxKept = 256) : _factory(std::move(factory)), _maxKept(maxKept) {}

    std::unique_ptr<T> Take() {
        ++_taken;
        if (_free.empty()) return _factory();
        std::unique_ptr<T> object = std::move(_free.back());
        _free.pop_back();
        return object;
    }

    void Return(std::unique_ptr<T> object) {
        if (object == nullptr) return;
        if (_free.size() < _maxKept) _free.push_back(std::move(object));
    }

    size_t Available() const { return _free.size(); }
    // Objects handed out since the pool was made (for tests and statistics).
    size_t Taken() const { return _taken; }

private:
    Factory _factory;
    size_t _maxKept;
    std::vector<std::unique_ptr<T>> _free;
    size_t _taken = 0;
};

}  // namespace Engine::Net
