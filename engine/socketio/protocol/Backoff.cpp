/*
 * Computes reconnection delays that grow with a count of attempts kept between calls, until Reset
 * clears it.
 */
#include "engine/socketio/protocol/Backoff.h"

#include <algorithm>
#include <cmath>

namespace Engine::SocketIO {

Backoff::Backoff(double minSeconds, double maxSeconds, double factor, double jitter)
    : _min(minSeconds), _max(maxSeconds), _factor(factor), _jitter(std::clamp(jitter, 0.0, 1.0)) {}

double Backoff::Duration(double random01) {
    random01 = std::clamp(random01, 0.0, std::nextafter(1.0, 0.0));
    // Past ~60 doublings the delay is capped anyway; keep pow finite.
    const int exponent = std::min(_attempts, 60);
    double delay = _min * std::pow(_factor, exponent);
    ++_attempts;
    if (_jitter > 0.0) {
        // With the default settings the first delay is 1 s; a draw of 0.25 deviates by 0.125, and
        // its digit 2 is even, so 0.875 s remain.
        const double deviation = random01 * _jitter * delay;
        const bool subtract = (static_cast<int>(std::floor(random01 * 10.0)) & 1) == 0;
        delay = subtract ? delay - deviation : delay + deviation;
    }
    return std::max(0.0, std::min(delay, _max));
}

}  // namespace Engine::SocketIO
