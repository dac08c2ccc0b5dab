/*
 * Runs an HTTP/1.1 server inside the test process with asio coroutines on one thread. The
 * constructor binds the port, queues Accept and starts the thread. Accept then spawns one Session
 * per connection, which does the TLS handshake if there is one and hands the stream to Serve.
 * Serve loops over the connection's requests: it reads one, records it, asks the handler for a
 * response and plays out its mode. The test thread shares only the request list, guarded by a
 * mutex, and two atomic counters. The destructor must stop and join the thread before those
 * members go away.
 */
#include "tests/engine/http/TestHttpServer.h"

// GCC 12 reports a false -Wmismatched-new-delete on asio's awaitable frames (asio allocates
// them with its own operator new and frees them with the matching sized delete); see GCC
// bug 103993. Only this test fixture uses coroutines.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

#include <asio.hpp>
#include <asio/ssl.hpp>

#include <algorithm>
#include <cctype>

namespace Engine::Testing {

using asio::ip::tcp;

// What the coroutines need. io stands before acceptor because the acceptor is built from it and
// must be destroyed first. An empty ssl means plain HTTP. owner is a plain pointer back to the
// server whose counters and request list the sessions update.
struct TestHttpServer::Impl {
    TestHttpServer* owner = nullptr;
    TestHttpHandler handler;
    asio::io_context io;
    std::optional<asio::ssl::context> ssl;
    tcp::acceptor acceptor{io};

    asio::awaitable<void> Accept();
    asio::awaitable<void> Session(tcp::socket socket);
    template <class Stream>
    asio::awaitable<void> Serve(Stream& stream);
};

namespace {

std::string Trim(std::string s) {
    // Takes unsigned char because std::isspace is undefined for the negative values a plain char
    // can hold.
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

// Parses "METHOD target HTTP/1.1\r\nName: value\r\n...\r\n\r\n".
TestHttpRequest ParseHead(const std::string& head) {
    TestHttpRequest r;
    size_t pos = 0;
    auto nextLine = [&]() {
        size_t end = head.find("\r\n", pos);
        if (end == std::string::npos) end = head.size();
        std::string line = head.substr(pos, end - pos);
        // Steps over the CRLF. If none was found, pos ends up past the end of head, which stops
        // the loop below.
        pos = end + 2;
        return line;
    };
    std::string requestLine = nextLine();
    size_t sp1 = requestLine.find(' ');
    size_t sp2 = requestLine.find(' ', sp1 + 1);
    r.method = requestLine.substr(0, sp1);
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is the 2 characters from
    // position 4, "/a".
    r.target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
    while (pos < head.size()) {
        std::string line = nextLine();
        if (line.empty()) break;
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        r.headers.Add(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    }
    return r;
}

// lengthOrEncoding is a whole header line with its own CRLF; the bare CRLF after it ends the head.
// It is added after the handler's headers without looking for a duplicate, so handlers leave the
// body length to the mode.
std::string Head(const TestHttpResponse& resp, const std::string& lengthOrEncoding) {
    std::string out = "HTTP/1.1 " + std::to_string(resp.status) + " " + resp.reason + "\r\n";
    for (const auto& [name, value] : resp.headers) out += name + ": " + value + "\r\n";
    out += lengthOrEncoding;
    out += "\r\n";
    return out;
}

}  // namespace

asio::awaitable<void> TestHttpServer::Impl::Accept() {
    for (;;) {
        tcp::socket socket = co_await acceptor.async_accept(asio::use_awaitable);
        // Counted before the session starts, so a connection whose handshake later fails is
        // counted here too.
        ++owner->_accepted;
        asio::co_spawn(io, Session(std::move(socket)), asio::detached);
    }
}

asio::awaitable<void> TestHttpServer::Impl::Session(tcp::socket socket) {
    if (ssl) {
        asio::ssl::stream<tcp::socket> stream(std::move(socket), *ssl);
        // Declared outside the try so the catch can tell a failed handshake from an error later
        // on, such as the client hanging up, which is not counted.
        bool handshaken = false;
        try {
            co_await stream.async_handshake(asio::ssl::stream_base::server, asio::use_awaitable);
            handshaken = true;
            co_await Serve(stream);
        } catch (const std::exception&) {
            if (!handshaken) ++owner->_handshakeFailures;
        }
    } else {
        try {
            co_await Serve(socket);
        } catch (const std::exception&) {
        }
    }
}

template <class Stream>
asio::awaitable<void> TestHttpServer::Impl::Serve(Stream& stream) {
    // Lives as long as the connection, because async_read_until may read beyond the blank line.
    // What is left over is the start of the body or of the next request.
    std::string buffer;
    for (;;) {
        size_t headEnd = co_await asio::async_read_until(stream, asio::dynamic_buffer(buffer), "\r\n\r\n", asio::use_awaitable);
        TestHttpRequest request = ParseHead(buffer.substr(0, headEnd));
        buffer.erase(0, headEnd);
        size_t length = 0;
        if (auto cl = request.headers.Get("Content-Length")) length = std::stoul(*cl);
        // Reads only what is still missing: with a Content-Length of 10 and 4 bytes already
        // buffered, it waits for 6 more.
        if (buffer.size() < length)
            co_await asio::async_read(stream, asio::dynamic_buffer(buffer), asio::transfer_exactly(length - buffer.size()),
                                      asio::use_awaitable);
        request.body = buffer.substr(0, length);
        buffer.erase(0, length);
        // Recorded before the handler runs, so requests that are never answered show up in
        // Requests() too, and a client holding its answer can rely on finding its request there.
        owner->Record(request);

        TestHttpResponse response = handler(request);
        using Mode = TestHttpResponse::Mode;
        switch (response.mode) {
            case Mode::Hang: {
                // Wait for the client to give up (a read then fails) or for the server to stop.
                char sink[256];
                // The loop has no exit of its own: when the client disconnects the read throws,
                // and Session catches it.
                for (;;) co_await stream.async_read_some(asio::buffer(sink), asio::use_awaitable);
            }
            case Mode::Close: co_return;
            case Mode::Normal: {
                std::string out = Head(response, "Content-Length: " + std::to_string(response.body.size()) + "\r\n");
                out += response.body;
                co_await asio::async_write(stream, asio::buffer(out), asio::use_awaitable);
                break;
            }
            case Mode::Stream:
            case Mode::StreamWithLength: {
                const bool chunked = response.mode == Mode::Stream;
                std::string head = Head(response, chunked ? "Transfer-Encoding: chunked\r\n"
                                                          : "Content-Length: " + std::to_string(response.streamBytes) + "\r\n");
                co_await asio::async_write(stream, asio::buffer(head), asio::use_awaitable);
                // The body goes out in pieces of at most 64 KiB: 100000 bytes become 65536 and
                // 34464, which chunked encoding announces as "10000" and "86a0" in hex. With
                // streamBytes 0 the loop sends nothing, and only the closing chunk follows in
                // chunked mode.
                const std::string piece(64 * 1024, 'x');
                size_t left = response.streamBytes;
                while (left > 0) {
                    size_t n = std::min(left, piece.size());
                    std::string out;
                    if (chunked) {
                        char size[32];
                        std::snprintf(size, sizeof size, "%zx\r\n", n);
                        out = size + piece.substr(0, n) + "\r\n";
                    } else {
                        out = piece.substr(0, n);
                    }
                    co_await asio::async_write(stream, asio::buffer(out), asio::use_awaitable);
                    left -= n;
                }
                if (chunked) co_await asio::async_write(stream, asio::buffer(std::string("0\r\n\r\n")), asio::use_awaitable);
                break;
            }
        }
        // Without a close request from the client the loop waits for the next request on the same
        // connection.
        auto connection = request.headers.GetOr("Connection", "");
        if (connection == "close" || connection == "Close") co_return;
    }
}

TestHttpServer::TestHttpServer(TestHttpHandler handler, std::optional<TlsIdentity> tls) : _impl(std::make_unique<Impl>()) {
    _impl->owner = this;
    _impl->handler = std::move(handler);
    if (tls) {
        _tls = true;
        _impl->ssl.emplace(asio::ssl::context::tls_server);
        _impl->ssl->use_certificate_chain(asio::buffer(tls->certificatePem));
        _impl->ssl->use_private_key(asio::buffer(tls->privateKeyPem), asio::ssl::context::pem);
    }
    // Port 0 lets the system pick a free port, which local_endpoint() reports once the socket is
    // bound.
    tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    _impl->acceptor.open(endpoint.protocol());
    _impl->acceptor.set_option(tcp::acceptor::reuse_address(true));
    _impl->acceptor.bind(endpoint);
    _impl->acceptor.listen();
    _port = _impl->acceptor.local_endpoint().port();
    // Queued before run() starts, since run() returns at once when it has no work. The thread
    // comes last, when the members it uses are ready and clients can already connect to the
    // listening socket.
    asio::co_spawn(_impl->io, _impl->Accept(), asio::detached);
    _thread = std::thread([impl = _impl.get()] { impl->io.run(); });
}

TestHttpServer::~TestHttpServer() {
    // stop() makes run() return even though sessions are still suspended. The join then guarantees
    // that no coroutine touches the counters or the request list while they are destroyed.
    _impl->io.stop();
    _thread.join();
    // Destroying the io_context destroys the suspended sessions and closes their sockets.
}

std::string TestHttpServer::Url(const std::string& path, const std::string& host) const {
    // path follows the port directly, so it has to bring its own leading slash.
    return std::string(_tls ? "https" : "http") + "://" + host + ":" + std::to_string(_port) + path;
}

std::vector<TestHttpRequest> TestHttpServer::Requests() const {
    // Copies the list under the lock, so the caller can read its copy while the server thread goes
    // on appending.
    std::lock_guard lock(_mutex);
    return _requests;
}

void TestHttpServer::Record(const TestHttpRequest& r) {
    std::lock_guard lock(_mutex);
    _requests.push_back(r);
}

uint16_t UnusedLoopbackPort() {
    asio::io_context io;
    // This constructor opens, binds and listens in one step; leaving the function closes the
    // socket and frees the port.
    tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    return acceptor.local_endpoint().port();
}

}  // namespace Engine::Testing
