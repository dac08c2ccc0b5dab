/*
 * Runs a child program and talks to it over two pipes. Start forks and keeps the parent's pipe
 * ends; Poll drains the child's output without blocking, cuts it into lines and keeps those that
 * parse as JSON objects; Send writes lines to its standard input. Exited and Kill reap the child
 * and set _pid to -1, which marks that no process is left to wait for.
 */
#include "tests/support/headless/HeadlessProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace Ruvo::Testing::Headless {

HeadlessProcess::HeadlessProcess(std::string executable, std::vector<std::string> args, std::string secret)
    : _executable(std::move(executable)), _args(std::move(args)), _secret(std::move(secret)) {}

HeadlessProcess::~HeadlessProcess() {
    Kill();
    if (_fd >= 0) ::close(_fd);
    if (_inFd >= 0) ::close(_inFd);
}

bool HeadlessProcess::Start(std::string* error) {
    int pipeFds[2], inFds[2];
    if (::pipe(pipeFds) != 0) {
        if (error) *error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    if (::pipe(inFds) != 0) {
        if (error) *error = std::string("pipe: ") + std::strerror(errno);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return false;
    }
    std::vector<std::string> argv = {_executable};
    argv.insert(argv.end(), _args.begin(), _args.end());
    // Built before the fork because putenv keeps the pointer, not a copy: the string must live
    // until execv. The secret travels in the environment, so this code adds nothing of it to the
    // argument list.
    const std::string secretEntry = "RUVO_MATCH_SECRET=" + _secret;
    const pid_t parent = ::getpid();
    _pid = ::fork();
    if (_pid < 0) {
        if (error) *error = std::string("fork: ") + std::strerror(errno);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        ::close(inFds[0]);
        ::close(inFds[1]);
        return false;
    }
    if (_pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Had the parent died before prctl took effect, no death signal would come; a changed
        // parent id reveals that.
        if (::getppid() != parent) ::_exit(127);
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::dup2(pipeFds[1], STDERR_FILENO);
        ::dup2(inFds[0], STDIN_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        ::close(inFds[0]);
        ::close(inFds[1]);
        ::putenv(const_cast<char*>(secretEntry.c_str()));
        std::vector<char*> raw;
        for (std::string& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        ::execv(_executable.c_str(), raw.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    ::close(inFds[0]);
    _fd = pipeFds[0];
    _inFd = inFds[1];
    // Later children do not inherit this one's ends.
    ::fcntl(_fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(_inFd, F_SETFD, FD_CLOEXEC);
    ::fcntl(_fd, F_SETFL, ::fcntl(_fd, F_GETFL) | O_NONBLOCK);
    return true;
}

void HeadlessProcess::Poll() {
    if (_fd < 0) return;
    if (!_keptPath.empty() && !_kept.is_open()) _kept.open(_keptPath, std::ios::app);
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(_fd, buffer, sizeof buffer);
        // Ends on an empty pipe (the descriptor is non-blocking) as well as at end of file.
        if (n <= 0) break;
        _pending.append(buffer, static_cast<size_t>(n));
    }
    size_t nl;
    // Only complete lines are taken. After reading "ab\ncd", "ab" is handled and "cd" waits in
    // _pending for its newline.
    while ((nl = _pending.find('\n')) != std::string::npos) {
        const std::string line = _pending.substr(0, nl);
        _pending.erase(0, nl + 1);
        _output += line + "\n";
        if (_kept.is_open()) _kept << line << std::endl;
        if (!line.empty() && line[0] == '{') {
            // With exceptions off, a line that starts like JSON but fails to parse is discarded
            // here, yet stays in _output.
            nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
            if (!parsed.is_discarded()) _lines.push_back(std::move(parsed));
        }
    }
}

bool HeadlessProcess::Send(const std::string& line) {
    if (_inFd < 0) return false;
    ::signal(SIGPIPE, SIG_IGN);  // a child that ended fails the write instead of ending the test
    const std::string text = line + "\n";
    size_t written = 0;
    while (written < text.size()) {
        // A pipe may accept only part of the text, so the loop resumes after the bytes already
        // written.
        const ssize_t n = ::write(_inFd, text.data() + written, text.size() - written);
        if (n <= 0) return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

bool HeadlessProcess::Exited() {
    if (_pid < 0) return true;
    int status = 0;
    if (::waitpid(_pid, &status, WNOHANG) != _pid) return false;
    // Death by signal maps to 128 plus its number, as shells report it: SIGKILL (9) gives 137.
    _exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    _pid = -1;
    // Collects what the child wrote just before it ended.
    Poll();
    return true;
}

void HeadlessProcess::Kill() {
    if (_pid < 0) return;
    ::kill(_pid, SIGKILL);
    int status = 0;
    ::waitpid(_pid, &status, 0);
    _pid = -1;
}

}  // namespace Ruvo::Testing::Headless
