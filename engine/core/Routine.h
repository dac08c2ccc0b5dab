#pragma once
// Routines: C++20 coroutines resumed once per frame.
//
//   Engine::Routine Blink(Light* l) {
//       for (;;) { l->Toggle(); co_await Engine::WaitForSeconds{0.5f}; }
//   }
//   component->StartRoutine(Blink(light));
//
// Starting a routine runs its first step inside the starting call; later steps run once per
// frame in the loop's routine phase (end-of-frame waits in the end-of-frame phase). A routine
// may wait for the next frame, the end of the frame, seconds of game or real time, a
// condition, or a nested routine (which starts at once and resumes its parent in the same
// step it finishes). A routine hosted on a component ends silently when that component's
// object is deactivated or destroyed; one without a host runs on the engine's persistent
// runner. An exception escaping a step is logged and ends the routine.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>

namespace Engine {

class Component;
struct RoutineTask;

enum class RoutineWait : uint8_t { None, NextFrame, EndOfFrame, GameSeconds, RealSeconds, Condition };

namespace Detail {
// The wait of the routine whose step is running (null outside a step): the plain waits set it
// inline, so a step costs no call into the runner for them.
extern RoutineWait* g_currentRoutineWait;
inline RoutineWait& CurrentRoutineWait() {
    // Awaiting outside a started routine is a programming error.
    if (!g_currentRoutineWait) std::terminate();
    return *g_currentRoutineWait;
}
}  // namespace Detail

class Routine {
public:
    struct promise_type {
        std::exception_ptr exception;
        // Frames come from the routine runner's frame allocator (RoutineFrameAllocator.h).
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { exception = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (_handle) _handle.destroy();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (_handle) _handle.destroy();
    }
    bool Valid() const { return static_cast<bool>(_handle); }
    Handle Release() { return std::exchange(_handle, {}); }

    // Awaiting a routine runs it nested inside the awaiting one.
    bool await_ready() const noexcept { return !_handle; }
    void await_suspend(std::coroutine_handle<>) noexcept;
    void await_resume() const noexcept {}

private:
    Handle _handle;
};

// The identity of a started routine; cheap to copy.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(uint64_t id) : _id(id) {}
    uint64_t Id() const { return _id; }
    bool Valid() const { return _id != 0; }
    // True while the routine has neither finished nor been stopped.
    bool IsRunning() const;
    bool operator==(const RoutineHandle&) const = default;

private:
    uint64_t _id = 0;
};

// co_await NextFrame{}: resume at the next frame's routine phase.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept { Detail::CurrentRoutineWait() = RoutineWait::NextFrame; }
    void await_resume() const noexcept {}
};

// co_await EndOfFrame{}: resume at this frame's end-of-frame phase.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept;
    void await_resume() const noexcept {}
};

// co_await WaitForSeconds{s}: resume at the first routine phase at which `s` seconds of game
// time have passed since the wait began (never inside the step that starts the wait).
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept;
    void await_resume() const noexcept {}
};

// As WaitForSeconds, in real (unscaled, live) time.
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept;
    void await_resume() const noexcept {}
};

// co_await WaitUntil{fn}: checked once per frame in the routine phase (and once at once).
// The condition moves into the running routine's record when the awaiter is made, so the
// awaiter itself holds nothing to destroy. g++ 12 destroys some non-trivial temporaries of a
// co_await expression twice: pass a lambda that captures anything with a destructor (a
// string, a shared_ptr) as a named variable, not as a temporary.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> condition);
    bool await_ready() const noexcept { return _ready; }
    void await_suspend(std::coroutine_handle<>) const noexcept;
    void await_resume() const noexcept {}

private:
    bool _ready;
};

class Routines {
public:
    // Starts `routine` on `host` (null: the persistent runner). Its first step runs now.
    static RoutineHandle Start(Routine routine, Component* host = nullptr);
    static void Stop(RoutineHandle handle);
    static void StopAll(Component* host);
    static size_t RunningCount();
};

// A routine that waits `seconds` of game time, then runs `then`.
inline Routine AfterSeconds(float seconds, std::function<void()> then) {
    co_await WaitForSeconds{seconds};
    then();
}

}  // namespace Engine
