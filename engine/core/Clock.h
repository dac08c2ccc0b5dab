#pragma once
// Injectable clocks: the frame loop reads real time from an IClock and the local
// wall-clock date from an IWallClock. Only app/ uses the system clocks; tests step
// a ManualClock by hand.
#include <chrono>
#include <ctime>

namespace Engine {

class IClock {
public:
    virtual ~IClock() = default;
    // Monotonic seconds since some fixed origin.
    virtual double NowSeconds() const = 0;
};

class SteadyClock final : public IClock {
public:
    double NowSeconds() const override;
};

class ManualClock final : public IClock {
public:
    double NowSeconds() const override { return _now; }
    void Advance(double seconds) { _now += seconds; }
    void Set(double seconds) { _now = seconds; }

private:
    double _now = 0.0;
};

class IWallClock {
public:
    virtual ~IWallClock() = default;
    virtual std::chrono::system_clock::time_point Now() const = 0;
};

class SystemWallClock final : public IWallClock {
public:
    std::chrono::system_clock::time_point Now() const override { return std::chrono::system_clock::now(); }
};

class ManualWallClock final : public IWallClock {
public:
    explicit ManualWallClock(std::chrono::system_clock::time_point t = {}) : _now(t) {}
    std::chrono::system_clock::time_point Now() const override { return _now; }
    void Set(std::chrono::system_clock::time_point t) { _now = t; }
    void Advance(std::chrono::system_clock::duration d) { _now += d; }

private:
    std::chrono::system_clock::time_point _now;
};

}  // namespace Engine
