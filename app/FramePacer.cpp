#include "app/FramePacer.h"

#include <thread>

namespace Ruvo::App {

void FramePacer::SetTargetFps(int fps) {
    using namespace std::chrono;
    _interval = fps > 0 ? duration_cast<steady_clock::duration>(duration<double>(1.0 / fps)) : steady_clock::duration{};
    _next = steady_clock::now() + _interval;
}

void FramePacer::WaitForNextFrame() {
    using namespace std::chrono;
    if (_interval.count() == 0) return;
    auto now = steady_clock::now();
    if (now < _next) {
        std::this_thread::sleep_until(_next);
        _next += _interval;
    } else {
        _next = now + _interval;
    }
}

}  // namespace Ruvo::App
