#pragma once
// The reconnection delay of the JavaScript socket.io client: min * factor^attempt, then a
// jitter of +/- (jitter * delay), capped at max. Pure code; the random draw is passed in.
namespace Engine::SocketIO {

class Backoff {
public:
    Backoff(double minSeconds = 1.0, double maxSeconds = 5.0, double factor = 2.0, double jitter = 0.5);

    // The delay before the next attempt; counts the attempt. `random01` is uniform in [0, 1):
    // the same draw picks the size of the deviation and (through its first decimal digit's
    // parity) its sign, as the JavaScript client does.
    double Duration(double random01);
    void Reset() { _attempts = 0; }
    int Attempts() const { return _attempts; }

    void SetMin(double seconds) { _min = seconds; }
    void SetMax(double seconds) { _max = seconds; }
    void SetJitter(double jitter) { _jitter = jitter; }

private:
    double _min;
    double _max;
    double _factor;
    double _jitter;
    int _attempts = 0;
};

}  // namespace Engine::SocketIO
