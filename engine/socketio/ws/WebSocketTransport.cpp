// websocketpp 0.8 does not compile as C++20 with GCC (template-ids on constructors), so
// this file is the only one that includes it and its target is built as C++17.
#include "engine/socketio/ws/WebSocketTransport.h"

#include "engine/socketio/ws/MaskingRandom.h"

#include <chrono>
#include <fstream>
#include <utility>

#include <asio/ssl/host_name_verification.hpp>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <websocketpp/client.hpp>
#include <websocketpp/config/asio_client.hpp>

namespace Engine::SocketIO {
namespace {

// websocketpp's client configurations with masking keys from MaskingRandom instead of
// std::random_device, and without the asio strands that guard handlers against other
// threads: every handler runs inside Poll()/Wait() on the one polling thread.
struct PlainConfig : websocketpp::config::asio_client {
    typedef PlainConfig type;
    typedef MaskingRandom rng_type;
    struct transport_config : websocketpp::config::asio_client::transport_config {
        static bool const enable_multithreading = false;
    };
    // Must be declared again here: the inherited transport_type still names an endpoint built on
    // the base configuration's transport_config, so the override above would have no effect.
    typedef websocketpp::transport::asio::endpoint<transport_config> transport_type;
};
struct TlsConfig : websocketpp::config::asio_tls_client {
    typedef TlsConfig type;
    typedef MaskingRandom rng_type;
    struct transport_config : websocketpp::config::asio_tls_client::transport_config {
        static bool const enable_multithreading = false;
    };
    typedef websocketpp::transport::asio::endpoint<transport_config> transport_type;
};

using PlainClient = websocketpp::client<PlainConfig>;
using TlsClient = websocketpp::client<TlsConfig>;
using SslContext = asio::ssl::context;

// Switches off the library's own logging; failures reach the caller as the text of Failed and
// Closed events instead.
template <class Client>
void QuietLogs(Client& c) {
    c.clear_access_channels(websocketpp::log::alevel::all);
    c.clear_error_channels(websocketpp::log::elevel::all);
}

// Holds at most one current connection, plain or TLS. Open() starts it and returns its id; the
// websocketpp handlers, run by Poll(), Wait() or Flush(), turn what happens into TransportEvents
// in `_queue`, and Poll() hands those out. Each handler captures the id it was made for and
// returns when that is no longer `_current`, so a connection that was closed or replaced adds no
// more events, even while its closing handshake is still running.
class WebSocketTransport final : public ITransport {
public:
    WebSocketTransport() : _guard(asio::make_work_guard(_io)) {}

    ~WebSocketTransport() override {
        // Abandon everything: pending handlers (and the connections they hold) are
        // destroyed with the io_context, after the endpoints.
        _plainCon.reset();
        _tlsCon.reset();
        _guard.reset();
        _io.stop();
    }

    uint64_t Open(const TransportOpenRequest& request) override {
        // The previous connection is given up first. Events it has already queued stay in `_queue`
        // under their old id.
        Close();
        // Ids start at 1, which leaves 0 free to mean "no connection" in `_current`.
        const uint64_t id = ++_nextId;
        _current = id;
        _isOpen = false;
        _tcpConnected = false;
        _tlsWhy.reset();
        const bool secure = request.url.rfind("wss://", 0) == 0;
        try {
            if (secure) OpenWith<TlsClient>(TlsEndpoint(), _tlsCon, id, request);
            else OpenWith<PlainClient>(PlainEndpoint(), _plainCon, id, request);
            _secure = secure;
        } catch (const std::exception& e) {
            // A start that throws is reported like a later failure, as a Failed event under the
            // returned id, so the caller has one path for both.
            Push(TransportEvent::Kind::Failed, id, std::string("could not start the connection: ") + e.what());
        }
        return id;
    }

    bool SendText(const std::string& text) override { return Send(text.data(), text.size(), true); }

    bool SendBinary(const std::vector<uint8_t>& bytes) override {
        return Send(bytes.data(), bytes.size(), false);
    }

    void Close() override {
        if (_current == 0) return;
        // Cleared before the connections are touched, so that a handler set off by closing them
        // fails its id check and neither queues an event nor resets the pointers in use here.
        _current = 0;
        _isOpen = false;
        if (_plainCon) CloseConnection(*_plainCon);
        if (_tlsCon) CloseConnection(*_tlsCon);
        _plainCon.reset();
        _tlsCon.reset();
    }

    void Poll(std::vector<TransportEvent>& events) override {
        _io.poll();
        if (_queue.empty()) return;
        // An empty vector is swapped rather than filled, which moves no events and lets the two
        // buffers be reused in turn. Otherwise the events are appended in the order they occurred.
        if (events.empty()) {
            events.swap(_queue);
        } else {
            for (auto& e : _queue) events.push_back(std::move(e));
            _queue.clear();
        }
    }

    // websocketpp queues a sent frame and posts its write to the io_context: running the
    // ready handlers starts it (frames sent together leave in one write).
    void Flush() override { _io.poll(); }

    void Wait(double maxSeconds) override {
        // Events already queued must be fetched with Poll() first, so there is nothing to wait
        // for.
        if (!_queue.empty() || maxSeconds <= 0.0) return;
        // Returns after one handler or at the timeout, whichever comes first. What that handler
        // queued is delivered by the next Poll().
        _io.run_one_for(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(maxSeconds)));
    }

    // A pending TCP connect shows its completion by the socket becoming writable, so a caller
    // waiting on WaitHandle() has to watch for that as well as for input.
    bool WaitForWritable() const override { return (_plainCon || _tlsCon) && !_tcpConnected; }

    int WaitHandle() const override {
        if (_plainCon) return RawHandle(*_plainCon);
        if (_tlsCon) return RawHandle(*_tlsCon);
        return -1;
    }

private:
    template <class Connection>
    static int RawHandle(Connection& con) {
        auto& socket = con.get_raw_socket();
        return socket.is_open() ? static_cast<int>(socket.native_handle()) : -1;
    }

    // The endpoint is created on first use and kept for later connections. Init() must run once
    // only, since it binds the endpoint to `_io`.
    PlainClient& PlainEndpoint() {
        if (!_plain) {
            _plain = std::make_unique<PlainClient>();
            Init(*_plain);
        }
        return *_plain;
    }

    TlsClient& TlsEndpoint() {
        if (!_tls) {
            _tls = std::make_unique<TlsClient>();
            Init(*_tls);
        }
        return *_tls;
    }

    template <class Client>
    void Init(Client& c) {
        QuietLogs(c);
        c.init_asio(&_io);
        c.set_user_agent("ruvo-socketio/1");
        // Small request/reply frames must not wait for Nagle.
        c.set_tcp_post_init_handler([this, &c](websocketpp::connection_hdl hdl) {
            // From here on WaitForWritable() returns false.
            _tcpConnected = true;
            websocketpp::lib::error_code wec;
            auto con = c.get_con_from_hdl(hdl, wec);
            if (!con) return;
            asio::error_code ec;
            // The error is ignored on purpose: without the option the connection still works, only
            // with more delay.
            con->get_raw_socket().set_option(asio::ip::tcp::no_delay(true), ec);
        });
    }

    // Verifies the chain against the system's trust store (plus `caFile`) and the leaf
    // certificate against `host`; the reason of a refusal goes to `why`.
    static std::shared_ptr<SslContext> MakeTlsContext(const std::string& host, const std::string& caFile,
                                                      std::shared_ptr<std::string> why) {
        auto ctx = std::make_shared<SslContext>(SslContext::tls_client);
        ctx->set_options(SslContext::default_workarounds | SslContext::no_sslv2 | SslContext::no_sslv3 |
                         SslContext::no_tlsv1 | SslContext::no_tlsv1_1);
        ctx->set_default_verify_paths();
        if (!caFile.empty()) ctx->load_verify_file(caFile);
        ctx->set_verify_mode(asio::ssl::verify_peer);
        // OpenSSL calls this for the certificates of the chain, and `verify` compares the host
        // name at the leaf only. A false `preverified` stays a refusal. The first reason is kept,
        // as `why` is written only while empty; it is null when the context is built just to test
        // the trust file.
        ctx->set_verify_callback([verify = asio::ssl::host_name_verification(host), host, why](
                                     bool preverified, asio::ssl::verify_context& vc) mutable {
            const bool ok = verify(preverified, vc);
            if (!ok && why && why->empty()) {
                if (!preverified)
                    *why = std::string("certificate verification failed: ") +
                           X509_verify_cert_error_string(X509_STORE_CTX_get_error(vc.native_handle()));
                else
                    *why = "the certificate does not name " + host;
            }
            return ok;
        });
        return ctx;
    }

    template <class Client, class ConPtr>
    void OpenWith(Client& client, ConPtr& slot, uint64_t id, const TransportOpenRequest& request) {
        if constexpr (std::is_same_v<Client, TlsClient>) {
            websocketpp::uri uri(request.url);
            if (!uri.get_valid()) throw std::runtime_error("invalid address");
            const std::string host = uri.get_host();
            const std::string caFile = request.caFile;
            // Refuse an unreadable trust file now rather than as a vague handshake failure.
            MakeTlsContext(host, caFile, nullptr);
            // Each attempt gets its own string, shared with its verify callback, so a late
            // callback of an abandoned connection cannot write into the reason of the next one.
            auto why = std::make_shared<std::string>();
            _tlsWhy = why;
            // Has to be set before get_connection(), because a websocketpp connection takes over
            // its endpoint's handlers when it is created.
            client.set_tls_init_handler(
                [host, caFile, why](websocketpp::connection_hdl) { return MakeTlsContext(host, caFile, why); });
        }
        websocketpp::lib::error_code ec;
        auto con = client.get_connection(request.url, ec);
        // Caught in Open(), which turns it into a Failed event.
        if (ec || !con) throw std::runtime_error(ec ? ec.message() : "no connection");
        for (const auto& [name, value] : request.headers) con->append_header(name, value);
        // The library counts in milliseconds: 2.5 seconds becomes 2500. Zero or less leaves its
        // default timeout in place.
        if (request.openTimeoutSeconds > 0.0)
            con->set_open_handshake_timeout(static_cast<long>(request.openTimeoutSeconds * 1000.0));
        con->set_max_message_size(request.maxMessageBytes);
        con->set_open_handler([this, id](websocketpp::connection_hdl) {
            if (id != _current) return;
            _isOpen = true;
            Push(TransportEvent::Kind::Open, id, {});
        });
        // Builds the reason from the general to the specific: the library's error, the transport's
        // error when it differs, then the certificate refusal noted by the verify callback, which
        // the error codes alone do not explain.
        con->set_fail_handler([this, id, &client](websocketpp::connection_hdl hdl) {
            if (id != _current) return;
            std::string why = "connection failed";
            websocketpp::lib::error_code wec;
            if (auto c = client.get_con_from_hdl(hdl, wec)) {
                why += ": " + c->get_ec().message();
                if (c->get_transport_ec() && c->get_transport_ec() != c->get_ec())
                    why += " (" + c->get_transport_ec().message() + ")";
            }
            if (_tlsWhy && !_tlsWhy->empty()) why += ": " + *_tlsWhy;
            Finish(TransportEvent::Kind::Failed, id, std::move(why));
        });
        // Gives texts such as "closed (code 1000, bye)", where the code and reason are those the
        // peer sent.
        con->set_close_handler([this, id, &client](websocketpp::connection_hdl hdl) {
            if (id != _current) return;
            std::string why = "closed";
            websocketpp::lib::error_code wec;
            if (auto c = client.get_con_from_hdl(hdl, wec)) {
                why += " (code " + std::to_string(c->get_remote_close_code());
                if (!c->get_remote_close_reason().empty()) why += ", " + c->get_remote_close_reason();
                if (c->get_ec()) why += ", " + c->get_ec().message();
                why += ")";
            }
            Finish(TransportEvent::Kind::Closed, id, std::move(why));
        });
        con->set_message_handler([this, id](websocketpp::connection_hdl, typename Client::message_ptr msg) {
            if (id != _current) return;
            const bool text = msg->get_opcode() == websocketpp::frame::opcode::text;
            // The payload is moved out, not copied; the message is not read again after this.
            Push(text ? TransportEvent::Kind::Text : TransportEvent::Kind::Binary, id,
                 std::move(msg->get_raw_payload()));
        });
        // Stored before connecting, so WaitHandle() and Close() can already reach the connection
        // while it is being set up.
        slot = con;
        client.connect(con);
    }

    // An open connection gets a normal closing handshake, which later Poll() calls carry on. One
    // that is still connecting, or whose close() fails, is terminated at once.
    template <class Con>
    static void CloseConnection(Con& con) {
        websocketpp::lib::error_code ec;
        if (con.get_state() == websocketpp::session::state::open) {
            con.close(websocketpp::close::status::normal, "", ec);
            if (!ec) return;
        }
        if (con.get_state() != websocketpp::session::state::closed)
            con.terminate(websocketpp::lib::error_code());
    }

    // True means that websocketpp accepted the frame into its queue, not that it was sent: the
    // write starts when `_io` next runs, for instance in Flush(). Before the Open event, and after
    // Close() or Finish(), nothing is accepted.
    bool Send(const void* data, size_t size, bool text) {
        if (_current == 0 || !_isOpen) return false;
        websocketpp::lib::error_code ec;
        const auto op = text ? websocketpp::frame::opcode::text : websocketpp::frame::opcode::binary;
        if (_secure && _tlsCon) ec = _tlsCon->send(data, size, op);
        else if (!_secure && _plainCon) ec = _plainCon->send(data, size, op);
        else return false;
        return !ec;
    }

    void Push(TransportEvent::Kind kind, uint64_t id, std::string data) {
        TransportEvent e;
        e.kind = kind;
        e.connection = id;
        e.data = std::move(data);
        _queue.push_back(std::move(e));
    }

    // Ends the current connection from inside one of its own handlers. With `_current` at 0 its
    // other handlers do nothing, so a connection reports either Failed or Closed, and only once.
    void Finish(TransportEvent::Kind kind, uint64_t id, std::string why) {
        Push(kind, id, std::move(why));
        _current = 0;
        _isOpen = false;
        // The connection objects go when their last handler has run.
        _plainCon.reset();
        _tlsCon.reset();
    }

    // Declared before the endpoints and connections, and so destroyed after them, since they are
    // built on it.
    asio::io_context _io;
    // Keeps `_io` from running out of work between connections; it would then count as stopped,
    // and poll() would run nothing until a restart.
    asio::executor_work_guard<asio::io_context::executor_type> _guard;
    std::unique_ptr<PlainClient> _plain;
    std::unique_ptr<TlsClient> _tls;
    PlainClient::connection_ptr _plainCon;
    TlsClient::connection_ptr _tlsCon;
    // Tells Send() which of the two connection pointers to use.
    bool _secure = false;
    bool _isOpen = false;
    // The current connection's TCP connect has completed (its socket is writable from then on).
    bool _tcpConnected = false;
    uint64_t _current = 0;
    uint64_t _nextId = 0;
    std::vector<TransportEvent> _queue;
    std::shared_ptr<std::string> _tlsWhy;  // why the current TLS connection was refused
};

}  // namespace

std::unique_ptr<ITransport> CreateWebSocketTransport() { return std::make_unique<WebSocketTransport>(); }

}  // namespace Engine::SocketIO
