// One WebSocket masking key (32 bits) per frame the client sends: the cost of drawing it
// from websocketpp's default source (std::random_device, an rdseed retry loop on x86)
// beside our buffered libsodium generator, side by side in one run.
//
//   bench_socketio_masking [--benchmark_repetitions=5]
#include <benchmark/benchmark.h>

#include <websocketpp/concurrency/basic.hpp>
#include <websocketpp/random/random_device.hpp>

#include "engine/socketio/ws/MaskingRandom.h"

namespace {

void BM_MaskingKey_RandomDevice(benchmark::State& state) {
    websocketpp::random::random_device::int_generator<uint32_t, websocketpp::concurrency::basic> rng;
    for (auto _ : state) benchmark::DoNotOptimize(rng());
}
BENCHMARK(BM_MaskingKey_RandomDevice);

void BM_MaskingKey_BufferedSodium(benchmark::State& state) {
    Engine::SocketIO::MaskingRandom rng;
    for (auto _ : state) benchmark::DoNotOptimize(rng());
}
BENCHMARK(BM_MaskingKey_BufferedSodium);

}  // namespace
