#pragma once
// A small HTTP/1.1 server for the tests, in process: asio on a thread of its own, bound to
// 127.0.0.1 on a free port, plain or TLS. Each request is answered by a handler (called on the
// server's thread) that chooses the status, headers and body, or a misbehaviour: never answer,
// close without answering, or stream a body of a given size.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/http/HttpHeaders.h"
#include "tests/engine/http/TestCertificates.h"

namespace Engine::Testing {

struct TestHttpRequest {
    std::string method;
    std::string target;  // path and query
    HttpHeaders headers;
    std::string body;
};

struct TestHttpResponse {
    enum class Mode {
        Normal,            // status, headers, Content-Length and body
        Hang,              // reads nothing more and never answers (until the client goes)
        Close,             // closes the connection without answering
        Stream,            // a chunked body of streamBytes bytes ('x'), no Content-Length
        StreamWithLength,  // Content-Length: streamBytes, then the body in pieces
    };
    int status = 200;
    std::string reason = "OK";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    Mode mode = Mode::Normal;
    size_t streamBytes = 0;

    static TestHttpResponse Text(int status, std::string reason, std::string body) {
        TestHttpResponse r;
        r.status = status;
        r.reason = std::move(reason);
        r.body = std::move(body);
        return r;
    }
    static TestHttpResponse WithMode(Mode mode, size_t bytes = 0) {
        TestHttpResponse r;
        r.mode = mode;
        r.streamBytes = bytes;
        return r;
    }
};

using TestHttpHandler = std::function<TestHttpResponse(const TestHttpRequest&)>;

class TestHttpServer {
public:
    explicit TestHttpServer(TestHttpHandler handler, std::optional<TlsIdentity> tls = std::nullopt);
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    uint16_t Port() const { return _port; }
    // "http://127.0.0.1:<port><path>" (https for a TLS server); `host` replaces 127.0.0.1.
    std::string Url(const std::string& path, const std::string& host = "127.0.0.1") const;

    // Every request received so far, in arrival order.
    std::vector<TestHttpRequest> Requests() const;
    size_t Accepted() const { return _accepted.load(); }
    size_t HandshakeFailures() const { return _handshakeFailures.load(); }

    struct Impl;

private:
    void Record(const TestHttpRequest& r);

    std::unique_ptr<Impl> _impl;
    std::thread _thread;
    uint16_t _port = 0;
    bool _tls = false;
    mutable std::mutex _mutex;
    std::vector<TestHttpRequest> _requests;
    std::atomic<size_t> _accepted{0};
    std::atomic<size_t> _handshakeFailures{0};
};

// A loopback port with nothing listening on it (bound once, then released).
uint16_t UnusedLoopbackPort();

}  // namespace Engine::Testing
