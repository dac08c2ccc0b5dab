/*
 * Shares the numbered parts of a job between the calling thread and a pool of workers started when
 * first needed. Run publishes the job under the mutex and bumps a generation number; workers
 * notice it, spinning briefly or asleep, and every thread at work takes part numbers from one
 * atomic counter until they run out. The caller then waits for the last part and for the workers
 * to let go of the job. There is one job slot, so two threads must not call Run at the same time.
 */
#include "engine/draw/Workers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace Engine::Draw {
namespace {

thread_local bool tInPart = false;

constexpr auto kSpinTime = std::chrono::microseconds(200);

inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

class Pool {
public:
    Pool() {
        const unsigned hw = std::thread::hardware_concurrency();
        // A count of 0 means the machine cannot tell and is taken as one thread; 16 hardware
        // threads give 4.
        _count = std::clamp<size_t>(hw == 0 ? 1 : hw, 1, 4);
    }
    ~Pool() { Resize(1); }

    size_t Count() const { return _count; }
    void SetCount(size_t count) { _count = std::max<size_t>(count, 1); }

    void Run(size_t parts, const std::function<void(size_t)>& part) {
        if (parts == 0) return;
        if (parts == 1 || _count == 1 || tInPart) {
            for (size_t i = 0; i < parts; ++i) RunPart(part, i);
            if (_error) Rethrow();
            return;
        }
        Resize(_count);
        {
            std::lock_guard lock(_mutex);
            _job = &part;
            _parts = parts;
            _finished = 0;
            _next.store(0);
            _generation.fetch_add(1);
        }
        _wake.notify_all();
        Work(part, parts);
        {
            std::unique_lock lock(_mutex);
            // All parts finished is not enough: a worker may still be about to read the counter
            // for the old job, and the next run's reset would hand it a part number to run with a
            // `part` that is gone.
            _done.wait(lock, [&] { return _finished == _parts && _active == 0; });
            _job = nullptr;
        }
        if (_error) Rethrow();
    }

private:
    void RunPart(const std::function<void(size_t)>& part, size_t i) {
        tInPart = true;
        try {
            part(i);
        } catch (...) {
            std::lock_guard lock(_mutex);
            if (!_error) _error = std::current_exception();
        }
        tInPart = false;
    }

    void Work(const std::function<void(size_t)>& part, size_t parts) {
        for (;;) {
            // Each number is drawn once, so no part runs twice. With 3 parts and two threads at
            // work the counter ends at 5, as each thread also draws one number past the end.
            const size_t i = _next.fetch_add(1);
            if (i >= parts) return;
            RunPart(part, i);
            std::lock_guard lock(_mutex);
            if (++_finished == parts) _done.notify_all();
        }
    }

    void Rethrow() {
        std::exception_ptr e;
        std::swap(e, _error);
        std::rethrow_exception(e);
    }

    void Loop() {
        uint64_t seen = 0;
        std::unique_lock lock(_mutex);
        for (;;) {
            if (seen != 0) {
                // A frame asks for several runs in a row: waiting a moment for the next one
                // before sleeping saves a wake-up (which on a busy machine can take longer
                // than the work).
                lock.unlock();
                const auto until = std::chrono::steady_clock::now() + kSpinTime;
                for (int spin = 1; _generation.load() == seen; ++spin) {
                    Pause();
                    if (spin % 64 == 0 && std::chrono::steady_clock::now() > until) break;
                }
                lock.lock();
            }
            // The job may have ended during the spin; `_job` is null by then, so a late worker
            // sleeps on instead of joining it.
            _wake.wait(lock, [&] { return _stop || (_job && _generation.load() != seen); });
            if (_stop) return;
            seen = _generation.load();
            const auto* job = _job;
            const size_t parts = _parts;
            ++_active;
            lock.unlock();
            Work(*job, parts);
            lock.lock();
            --_active;
            _done.notify_all();
        }
    }

    // Keeps `count - 1` worker threads (the caller is the last one).
    void Resize(size_t count) {
        // A count of 4 means 3 workers. On a change all of them are joined before `_stop` is
        // cleared, or one could miss the stop and never leave.
        if (_threads.size() + 1 == count) return;
        {
            std::lock_guard lock(_mutex);
            _stop = true;
        }
        _wake.notify_all();
        for (auto& t : _threads) t.join();
        _threads.clear();
        _stop = false;
        for (size_t i = 1; i < count; ++i) _threads.emplace_back([this] { Loop(); });
    }

    size_t _count = 1;
    std::vector<std::thread> _threads;
    std::mutex _mutex;
    std::condition_variable _wake, _done;
    const std::function<void(size_t)>* _job = nullptr;
    size_t _parts = 0;
    size_t _finished = 0;
    size_t _active = 0;
    std::atomic<uint64_t> _generation{0};
    std::atomic<size_t> _next{0};
    bool _stop = false;
    std::exception_ptr _error;
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

}  // namespace

size_t Workers::Count() { return ThePool().Count(); }
void Workers::SetCount(size_t count) { ThePool().SetCount(count); }
void Workers::Run(size_t parts, const std::function<void(size_t)>& part) { ThePool().Run(parts, part); }

}  // namespace Engine::Draw
