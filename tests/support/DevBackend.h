#pragma once
// Runs the dev backend (devbackend/main.js, Node.js) as a child process for integration
// tests: fork/exec with an argument vector, on free loopback ports (or given ones), with
// the test controls on; stopped (SIGTERM, then SIGKILL) by Stop() or the destructor, and
// killed with the test process if that dies first. Its output goes to a file that
// Output() reads (shown when a test fails to start it).
//
// Node is RUVO_NODE when set, else "node" on the PATH. With RUVO_KEEP_DEVBACKEND_LOG set,
// the output file is kept (and named on stderr) instead of deleted.
#include <sys/types.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine::Testing {

class DevBackend {
public:
    struct Options {
        // The repository root (holding devbackend/). Tests pass RUVO_SOURCE_DIR, the
        // compile definition ruvo_test sets; when empty, the RUVO_SOURCE_DIR environment
        // variable, else the working directory.
        std::string sourceDir;
        int httpPort = 0;  // 0: any free port
        int linkPort = 0;
        bool test = true;  // --test
        std::vector<std::string> extraArgs;
        double startTimeoutSeconds = 20.0;
    };

    explicit DevBackend(Options options);
    ~DevBackend();
    DevBackend(const DevBackend&) = delete;
    DevBackend& operator=(const DevBackend&) = delete;

    static std::string NodeExecutable();

    // Starts the process and waits for its ready line. On failure returns false with a
    // description (including the process's output) in `error`.
    bool Start(std::string* error = nullptr);
    // Starts again on the same ports (after Stop or Kill).
    bool Restart(std::string* error = nullptr);
    // SIGTERM, then SIGKILL after `graceSeconds`. True when the process ended by itself
    // (with exit status 0) within the grace time.
    bool Stop(double graceSeconds = 3.0);
    void Kill();
    bool Running();

    int HttpPort() const { return _httpPort; }
    pid_t Pid() const { return _pid; }  // −1 when not running
    int LinkPort() const { return _linkPort; }
    std::string HttpUrl() const;  // "http://127.0.0.1:<http port>"
    std::string LinkUrl() const;  // "http://127.0.0.1:<link port>"
    std::string Output() const;
    const Options& GetOptions() const { return _options; }

    // The test controls (devbackend/src/testcontrol.js). Throw std::runtime_error when the
    // request fails or the answer is not 2xx JSON.
    nlohmann::json Get(const std::string& path, const std::vector<std::pair<std::string, std::string>>& query = {});
    nlohmann::json Post(const std::string& path, const nlohmann::json& body = nlohmann::json::object());

    // Events the server received (kind "event"), optionally only those named `event`.
    nlohmann::json Received(const std::string& event = {}, const std::string& server = "lobby");

    // What a client process is started with to play against this backend: the Development
    // release, no splash, and the backend's lobby, properties and content addresses.
    std::vector<std::pair<std::string, std::string>> ClientEnvironment() const;

private:
    bool Spawn(std::string* error);
    // Waits up to `seconds` for the process; true when it ended (its status in `status`).
    bool Reap(double seconds, int* status = nullptr);

    Options _options;
    pid_t _pid = -1;
    int _httpPort = 0;
    int _linkPort = 0;
    std::string _logPath;
};

// A minimal blocking HTTP/1.1 client for loopback test controls. Returns the status code
// (0 when the request could not be made) and fills `body`.
int HttpRequest(const std::string& host, int port, const std::string& method, const std::string& target,
                const std::string& requestBody, std::string& responseBody, double timeoutSeconds = 10.0);

}  // namespace Engine::Testing
