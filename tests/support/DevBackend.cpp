/*
 * Forks a Node child, learns its ports from a ready line in its log file, and then talks to it
 * over plain loopback HTTP. Start and Restart both go through Spawn, which polls the log until the
 * child reports its ports or exits, or time runs out. Get, Post and Received build on HttpRequest
 * and need the ports Spawn stored. The shared state is _pid, where a positive value means a child
 * not yet reaped, so each path that reaps it also resets it to -1. Stop and Kill collect the child
 * through Reap.
 */
#include "tests/support/DevBackend.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace Engine::Testing {

namespace {

// Deadlines use the steady clock, so a change of the wall clock can neither cut a wait short nor
// stretch it.
double MonotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SleepSeconds(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Keeps '/' as it is, so a path stays readable as a query value, while '&' (0x26) becomes "%26"
// and cannot split the query. The bytes are read as unsigned because a negative char would be
// invalid for isalnum and would index outside `hex`.
std::string PercentEncode(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '/') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

DevBackend::DevBackend(Options options) : _options(std::move(options)) {
    if (_options.sourceDir.empty()) {
        const char* env = std::getenv("RUVO_SOURCE_DIR");
        _options.sourceDir = env ? env : ".";
    }
    _httpPort = _options.httpPort;
    _linkPort = _options.linkPort;
}

// The process is stopped before its log is unlinked. An empty _logPath means no log file was ever
// created, so there is nothing to keep or delete.
DevBackend::~DevBackend() {
    Stop(2.0);
    if (_logPath.empty()) return;
    if (std::getenv("RUVO_KEEP_DEVBACKEND_LOG")) std::fprintf(stderr, "dev backend log kept: %s\n", _logPath.c_str());
    else ::unlink(_logPath.c_str());
}

// A variable that is set but empty counts as unset.
std::string DevBackend::NodeExecutable() {
    const char* env = std::getenv("RUVO_NODE");
    return env && *env ? env : "node";
}

std::string DevBackend::HttpUrl() const { return "http://127.0.0.1:" + std::to_string(_httpPort); }
std::string DevBackend::LinkUrl() const { return "http://127.0.0.1:" + std::to_string(_linkPort); }

// The addresses carry the current HTTP port, so with port 0 in the options this is useful only
// after Start has succeeded.
std::vector<std::pair<std::string, std::string>> DevBackend::ClientEnvironment() const {
    const std::string base = HttpUrl();
    return {{"RUVO_RELEASE_TYPE", "Development"},
            {"RUVO_SKIP_SPLASH", "1"},
            {"RUVO_QUINDLE_URL", base},
            {"RUVO_PROPERTIES_URL", base + "/cdn/client_properties_[version].json"},
            {"RUVO_CONTENT_URL", base + "/cdn/content"}};
}

std::string DevBackend::Output() const { return _logPath.empty() ? std::string() : ReadFile(_logPath); }

bool DevBackend::Start(std::string* error) {
    if (_pid > 0) return true;
    return Spawn(error);
}

// Spawn passes the ports stored from the last ready line. A first run given 0 that reported 40123
// is therefore started again with 40123, and addresses already handed out stay valid.
bool DevBackend::Restart(std::string* error) {
    Stop();
    return Spawn(error);
}

bool DevBackend::Spawn(std::string* error) {
    // Output is read into the message before Kill. When no child exists, Kill returns at once, so
    // this also serves the failures before the fork.
    auto fail = [&](const std::string& why) {
        if (error) *error = why + "\n--- dev backend output ---\n" + Output();
        Kill();
        return false;
    };
    if (_logPath.empty()) {
        char tmpl[] = "/tmp/ruvo-devbackend-XXXXXX";
        const int fd = ::mkstemp(tmpl);
        if (fd < 0) return fail(std::string("mkstemp: ") + std::strerror(errno));
        ::close(fd);
        _logPath = tmpl;
    }
    // Truncating matters on a restart: the file is reused, and the previous run's ready line would
    // otherwise be taken for the new one's.
    const int logFd = ::open(_logPath.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (logFd < 0) return fail(std::string("open log: ") + std::strerror(errno));

    std::vector<std::string> args = {NodeExecutable(), _options.sourceDir + "/devbackend/main.js",
                                     "--host", "127.0.0.1",
                                     "--http-port", std::to_string(_httpPort),
                                     "--link-port", std::to_string(_linkPort)};
    if (_options.test) args.push_back("--test");
    for (const auto& a : _options.extraArgs) args.push_back(a);
    // The pointers refer into the strings of `args`, so `args` must not change from here until the
    // exec. execvp needs the closing null.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(logFd);
        return fail(std::string("fork: ") + std::strerror(errno));
    }
    if (pid == 0) {
        // The backend dies with the test process.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The death signal covers only a parent that dies after the prctl call. If it died between
        // fork and prctl, the parent id has already changed, and the child leaves here.
        if (::getppid() != parent) ::_exit(127);
        ::dup2(logFd, STDOUT_FILENO);
        ::dup2(logFd, STDERR_FILENO);
        const int devNull = ::open("/dev/null", O_RDONLY);
        if (devNull >= 0) ::dup2(devNull, STDIN_FILENO);
        ::execvp(argv[0], argv.data());
        // Reached only when execvp failed. The message lands in the log, which the parent quotes,
        // and _exit skips the exit handlers and stdio buffers copied from the test process.
        const char* msg = "exec of node failed\n";
        ssize_t ignored = ::write(STDERR_FILENO, msg, std::strlen(msg));
        (void)ignored;
        ::_exit(127);
    }
    ::close(logFd);
    _pid = pid;

    const std::string marker = "RUVO_DEVBACKEND_READY ";
    const double deadline = MonotonicSeconds() + _options.startTimeoutSeconds;
    while (MonotonicSeconds() < deadline) {
        const std::string out = Output();
        const auto at = out.find(marker);
        if (at != std::string::npos) {
            const auto eol = out.find('\n', at);
            // The file can be read while the line is half written, so the ports are parsed only
            // once its newline is there.
            if (eol != std::string::npos) {
                auto ready = nlohmann::json::parse(out.substr(at + marker.size(), eol - at - marker.size()), nullptr, false);
                if (ready.is_discarded() || !ready.contains("http") || !ready.contains("link"))
                    return fail("unreadable ready line");
                _httpPort = ready["http"].get<int>();
                _linkPort = ready["link"].get<int>();
                return true;
            }
        }
        int status = 0;
        if (::waitpid(_pid, &status, WNOHANG) == _pid) {
            // The child is already reaped here, so its id may be reused; clearing it keeps the
            // Kill inside `fail` from signalling another process.
            _pid = -1;
            return fail("the dev backend exited before it was ready (is node installed? RUVO_NODE=" +
                        NodeExecutable() + "; did scripts/install-deps.sh run npm ci in devbackend/?)");
        }
        SleepSeconds(0.01);
    }
    return fail("the dev backend did not get ready in time");
}

bool DevBackend::Reap(double seconds, int* status) {
    const double deadline = MonotonicSeconds() + seconds;
    while (_pid > 0) {
        int st = 0;
        const pid_t r = ::waitpid(_pid, &st, WNOHANG);
        // ECHILD means the child was already collected elsewhere. Its status is unknown then and
        // reported as -1, which Stop does not count as a normal exit.
        if (r == _pid || (r < 0 && errno == ECHILD)) {
            if (status) *status = r > 0 ? st : -1;
            _pid = -1;
            return true;
        }
        if (MonotonicSeconds() >= deadline) return false;
        SleepSeconds(0.005);
    }
    return true;
}

bool DevBackend::Stop(double graceSeconds) {
    // The guard also protects the kill call, since an id of -1 would address every process the
    // user may signal.
    if (_pid <= 0) return false;
    ::kill(_pid, SIGTERM);
    int status = -1;
    const bool ended = Reap(graceSeconds, &status);
    // Does nothing when Reap succeeded, because _pid is then -1.
    Kill();
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void DevBackend::Kill() {
    if (_pid <= 0) return;
    ::kill(_pid, SIGKILL);
    Reap(5.0);
    _pid = -1;
}

// Not a pure query: finding the child ended also reaps it and drops its exit status, so a later
// Stop returns false.
bool DevBackend::Running() {
    if (_pid <= 0) return false;
    int status = 0;
    if (::waitpid(_pid, &status, WNOHANG) == _pid) {
        _pid = -1;
        return false;
    }
    return true;
}

// The path goes out as given and only the query is encoded: "/__test/http_bodies" with
// path=/update becomes "/__test/http_bodies?path=/update". A status of 0, meaning no usable
// response, throws as well.
nlohmann::json DevBackend::Get(const std::string& path, const std::vector<std::pair<std::string, std::string>>& query) {
    std::string target = path;
    char sep = '?';
    for (const auto& [k, v] : query) {
        target += sep;
        target += PercentEncode(k) + "=" + PercentEncode(v);
        sep = '&';
    }
    std::string body;
    const int status = HttpRequest("127.0.0.1", _httpPort, "GET", target, {}, body);
    if (status < 200 || status >= 300)
        throw std::runtime_error("GET " + target + " -> " + std::to_string(status) + " " + body);
    auto doc = nlohmann::json::parse(body, nullptr, false);
    if (doc.is_discarded()) throw std::runtime_error("GET " + target + ": not JSON: " + body);
    return doc;
}

nlohmann::json DevBackend::Post(const std::string& path, const nlohmann::json& requestBody) {
    std::string body;
    // json{} is null: send an empty object then.
    const std::string text = requestBody.is_null() ? "{}" : requestBody.dump();
    const int status = HttpRequest("127.0.0.1", _httpPort, "POST", path, text, body);
    if (status < 200 || status >= 300)
        throw std::runtime_error("POST " + path + " -> " + std::to_string(status) + " " + body);
    auto doc = nlohmann::json::parse(body, nullptr, false);
    if (doc.is_discarded()) throw std::runtime_error("POST " + path + ": not JSON: " + body);
    return doc;
}

nlohmann::json DevBackend::Received(const std::string& event, const std::string& server) {
    std::vector<std::pair<std::string, std::string>> q = {{"server", server}, {"kind", "event"}};
    // An empty name leaves the filter out, so events of every name are asked for.
    if (!event.empty()) q.emplace_back("event", event);
    return Get("/__test/received", q);
}

int HttpRequest(const std::string& host, int port, const std::string& method, const std::string& target,
                const std::string& requestBody, std::string& responseBody, double timeoutSeconds) {
    responseBody.clear();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    // Accepts only a numeric IPv4 address; a name such as "localhost" gives 0.
    if (::inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1) return 0;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return 0;
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);

    // "Connection: close" lets the end of the stream mark the end of the body, so the read loop
    // needs no length.
    std::string request = method + " " + target + " HTTP/1.1\r\nHost: " + host + ":" + std::to_string(port) +
                          "\r\nConnection: close\r\n";
    if (method != "GET") {
        request += "Content-Type: application/json\r\nContent-Length: " + std::to_string(requestBody.size()) + "\r\n";
    }
    request += "\r\n";
    request += requestBody;
    size_t off = 0;
    while (off < request.size()) {
        // send may take only part of the request, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return instead of a SIGPIPE that would end the test process.
        const ssize_t n = ::send(fd, request.data() + off, request.size() - off, MSG_NOSIGNAL);
        if (n <= 0) return 0;
        off += static_cast<size_t>(n);
    }
    std::string response;
    // The time limit starts after the request is sent and covers the whole response, not each
    // read.
    const double deadline = MonotonicSeconds() + timeoutSeconds;
    char buf[65536];
    for (;;) {
        const double left = deadline - MonotonicSeconds();
        if (left <= 0) return 0;
        pollfd p{fd, POLLIN, 0};
        // The added millisecond keeps a remainder such as 0.4 ms from truncating to 0 and making
        // poll spin.
        const int r = ::poll(&p, 1, static_cast<int>(left * 1000) + 1);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return 0;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return 0;
        if (n == 0) break;
        response.append(buf, static_cast<size_t>(n));
    }
    const auto headerEnd = response.find("\r\n\r\n");
    if (headerEnd == std::string::npos || response.compare(0, 5, "HTTP/") != 0) return 0;
    const auto space = response.find(' ');
    // For "HTTP/1.1 200 OK" the first space is at 8, and atoi reads "200" and stops at the next
    // space.
    const int status = std::atoi(response.c_str() + space + 1);
    responseBody = response.substr(headerEnd + 4);
    return status;
}

}  // namespace Engine::Testing
