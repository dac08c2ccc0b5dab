#pragma once
// A headless client as a child process, for tests: started with an argument vector (no
// shell) and the slot's secret in its environment, its output read line by line without
// blocking, lines written to its standard input, killed with the test process if that dies
// first, and stopped by its destructor.
#include <sys/types.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Ruvo::Testing::Headless {

class HeadlessProcess {
public:
    HeadlessProcess(std::string executable, std::vector<std::string> args, std::string secret);
    ~HeadlessProcess();
    HeadlessProcess(const HeadlessProcess&) = delete;
    HeadlessProcess& operator=(const HeadlessProcess&) = delete;

    // Also writes every line of its output to `path` as it arrives (before Start).
    void KeepOutputIn(const std::string& path) { _keptPath = path; }
    bool Start(std::string* error);
    // Reads what has arrived; JSON lines go to Lines(), every line to Output().
    void Poll();
    // Writes `line` and a newline to its standard input; false when that fails.
    bool Send(const std::string& line);
    const std::vector<nlohmann::json>& Lines() const { return _lines; }
    const std::string& Output() const { return _output; }
    // True once the process ended (its exit code then in ExitCode()).
    bool Exited();
    int ExitCode() const { return _exitCode; }
    // The process id while it runs, else -1.
    pid_t Pid() const { return _pid; }
    void Kill();

private:
    std::string _executable;
    std::vector<std::string> _args;
    std::string _secret;
    std::string _keptPath;
    std::ofstream _kept;
    pid_t _pid = -1;
    int _fd = -1;
    int _inFd = -1;
    std::string _pending, _output;
    std::vector<nlohmann::json> _lines;
    int _exitCode = -1;
};

}  // namespace Ruvo::Testing::Headless
