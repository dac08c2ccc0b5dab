// Acked round trips per second: emits "echo" with an ack to a running dev backend (test
// mode echoes the arguments back), keeping `window` emits in flight, and prints one JSON
// line: {"client":"ruvo","window":W,"count":N,"seconds":S,"rate":R,"cpu_us":C}, C being the
// client's own CPU time (user + system) per round trip in microseconds.
//
//   bench_socketio --url http://127.0.0.1:8080/mm [--count 20000] [--window 1] [--payload 64]
//
// The client polls with Manager::PollFor (blocking in the I/O library until something is
// ready), as a tool would; the game polls once per frame instead.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/socketio/SocketIO.h"

using namespace Engine::SocketIO;

namespace {

// CPU seconds (user + system) this process used so far.
double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

struct Run {
    std::shared_ptr<Socket> socket;
    nlohmann::json payload;
    long sent = 0;
    long done = 0;
    long target = 0;
    long errors = 0;

    void EmitOne() {
        ++sent;
        nlohmann::json arg = payload;
        arg["i"] = sent;
        const long expected = sent;
        socket->Emit("echo", {std::move(arg)}, [this, expected](const AckResult& r) {
            if (!r.Ok() || r.args.size() != 1 || r.args[0].value("i", -1L) != expected) ++errors;
            ++done;
            if (sent < target) EmitOne();
        });
    }

    bool Go(long count, int window, double timeout) {
        target = sent + count;
        const long goal = done + count;
        for (int w = 0; w < window && sent < target; ++w) EmitOne();
        const double deadline = Now() + timeout;
        while (done < goal) {
            if (Now() > deadline) return false;
            socket->Io()->PollFor(0.05);
        }
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::string url;
    long count = 20000;
    int window = 1;
    int payloadBytes = 64;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--url")) url = argv[i + 1];
        else if (!std::strcmp(argv[i], "--count")) count = std::atol(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--window")) window = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--payload")) payloadBytes = std::atoi(argv[i + 1]);
    }
    if (url.empty() || count <= 0 || window <= 0) {
        std::fprintf(stderr, "usage: bench_socketio --url <server>/mm [--count N] [--window W] [--payload BYTES]\n");
        return 2;
    }
    Engine::Log::SetMinLevel(Engine::LogLevel::Warning);
    ManagerOptions mo;
    mo.pollFromFrameLoop = false;
    Run run;
    run.socket = Connect(url, mo);
    run.payload = {{"pad", std::string(static_cast<size_t>(payloadBytes), 'x')}};
    const double deadline = Now() + 10.0;
    while (!run.socket->Connected()) {
        if (Now() > deadline) {
            std::fprintf(stderr, "bench_socketio: could not connect to %s\n", url.c_str());
            return 1;
        }
        run.socket->Io()->PollFor(0.05);
    }
    if (!run.Go(std::min(count / 10 + 1, 2000L), window, 30.0)) return 1;  // warm-up
    const double start = Now();
    const double cpuStart = CpuSeconds();
    if (!run.Go(count, window, 120.0)) {
        std::fprintf(stderr, "bench_socketio: timed out\n");
        return 1;
    }
    const double seconds = Now() - start;
    const double cpu = CpuSeconds() - cpuStart;
    if (run.errors) {
        std::fprintf(stderr, "bench_socketio: %ld mismatched acks\n", run.errors);
        return 1;
    }
    std::printf("{\"client\":\"ruvo\",\"window\":%d,\"count\":%ld,\"seconds\":%.4f,\"rate\":%.1f,\"cpu_us\":%.2f}\n",
                window, count, seconds, static_cast<double>(count) / seconds, cpu * 1e6 / static_cast<double>(count));
    return 0;
}
