// The ruvo executable as a child process: its exit code and what it prints.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

// One started process and what is known of it: Read appends to `text`, and Finish closes `out` and
// fills `status` with the raw waitpid value.
struct Child {
    pid_t pid = -1;
    int out = -1;  // stdout and stderr together
    std::string text;
    int status = 0;
};

// Forks and runs the binary with both output streams on one pipe, so `text` keeps them in the
// order they were written. A failed pipe gives a Child whose pid is still -1.
Child Start(const std::vector<std::string>& args) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    Child c;
    c.pid = fork();
    if (c.pid == 0) {
        dup2(pipeFds[1], 1);
        dup2(pipeFds[1], 2);
        close(pipeFds[0]);
        close(pipeFds[1]);
        std::vector<char*> argv{const_cast<char*>(RUVO_BINARY)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(RUVO_BINARY, argv.data());
        // Reached when execv fails. `_exit` skips the exit handlers and stdio buffers copied from
        // the test process, and 127 is the shell's code for a command that can't be run.
        _exit(127);
    }
    // The parent must drop its write end, or the pipe would never report its end and Read would
    // run to its time limit.
    close(pipeFds[1]);
    c.out = pipeFds[0];
    return c;
}

// Reads what the child prints until `until` holds or its output ends, at most `seconds`.
bool Read(Child& c, double seconds, const std::function<bool()>& until = [] { return false; }) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!until()) {
        if (std::chrono::steady_clock::now() > end) return false;
        pollfd p{c.out, POLLIN, 0};
        // The 20 ms limit brings the loop back to `until` and the deadline even while the child
        // prints nothing.
        if (poll(&p, 1, 20) <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(c.out, buffer, sizeof buffer);
        // This also returns true when `until` never held, so a caller that waits for a condition
        // has to test it again afterwards.
        if (n <= 0) return true;  // the output ended
        c.text.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

// Reads to the end of the output before waiting, so a child with much to print can't block on a
// full pipe. After 30 seconds it records a failure and kills the child, which keeps waitpid from
// hanging. Returns the exit code, or -1 when a signal ended the process.
int Finish(Child& c) {
    if (!Read(c, 30)) {
        ADD_FAILURE() << "ruvo did not end: " << c.text;
        kill(c.pid, SIGKILL);
    }
    close(c.out);
    waitpid(c.pid, &c.status, 0);
    if (!WIFEXITED(c.status)) return -1;
    return WEXITSTATUS(c.status);
}

// Whether the process has a handler for `signal` (the caught-signal mask of /proc).
bool Catches(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) != 0) continue;
        // The mask is hexadecimal, with signal n at bit n - 1: SIGINT (2) is bit 1 and SIGTERM
        // (15) is bit 14. The 7 skips "SigCgt:", and stoull skips the blank after it.
        const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
        return (mask >> (signal - 1)) & 1ULL;
    }
    return false;
}

TEST(RuvoBinaryTest, HelpPrintsTheUsageAndExitsZero) {
    Child c = Start({"--help"});
    EXPECT_EQ(Finish(c), 0);
    EXPECT_NE(c.text.find("Usage: ruvo"), std::string::npos) << c.text;
    EXPECT_EQ(c.text.find("ran "), std::string::npos) << c.text;
}

TEST(RuvoBinaryTest, FramesZeroRunsNoFrameAndOnlyUnknownArgumentsAreLoggedAsUnknown) {
    Child c = Start({"--frames", "0", "--bogus", "--headless", "--fps", "20"});
    EXPECT_EQ(Finish(c), 0);
    EXPECT_NE(c.text.find("ruvo: ran 0 frames"), std::string::npos) << c.text;
    const std::string unknown = "Don't know how to handle argument: ";
    EXPECT_NE(c.text.find(unknown + "--bogus"), std::string::npos) << c.text;
    // The first and last places are equal when the line occurs once; the check above rules out
    // both being npos.
    EXPECT_EQ(c.text.find(unknown + "--bogus"), c.text.rfind(unknown + "--bogus")) << "logged twice: " << c.text;
    // The newline after the two values makes them match as whole arguments, where a bare "0" would
    // also match any argument that starts with 0.
    for (const char* known : {"--frames", "0\n", "--headless", "--fps", "20\n"})
        EXPECT_EQ(c.text.find(unknown + known), std::string::npos) << known << ": " << c.text;
    EXPECT_EQ(c.text.find("not a launcher option"), std::string::npos) << c.text;
}

// The persistent shell UI (pop-ups, main loading screen, banners) is the client's alone.
TEST(RuvoBinaryTest, OnlyTheClientMakesItsPopupsLoadingScreenAndBanners) {
    const std::vector<std::string> made = {"GenericPopupManager: ready with 7 pop-ups",
                                           "LoadingScreen: the main loading screen is ready",
                                           "InGameNotificationManager: ready with 3 views"};
    struct Case {
        std::vector<std::string> args;
        bool client;
    };
    // The run with --headless is the client and the one with --port the server. Both stop by
    // themselves after 5 frames.
    for (const Case& c : {Case{{"--frames", "5", "--headless"}, true}, Case{{"--frames", "5", "--port", "47231"}, false}}) {
        SCOPED_TRACE(c.client ? "client" : "server");
        Child child = Start(c.args);
        EXPECT_EQ(Finish(child), 0) << child.text;
        for (const auto& line : made)
            EXPECT_EQ(child.text.find(line) != std::string::npos, c.client) << line << ": " << child.text;
        // These lines must be missing from both runs, unlike the ones above, which depend on
        // `c.client`.
        for (const char* destroyed : {"Destroying GenericPopupManager", "Destroying LoadingScreen",
                                      "Destroying NotificationManagerCanvas"})
            EXPECT_EQ(child.text.find(destroyed), std::string::npos) << "none made to go: " << child.text;
    }
}

TEST(RuvoBinaryTest, SigintAndSigtermEndTheLoopWithTheSummaryAndExitZero) {
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        // No --frames here, so the signal is what has to end the loop.
        Child c = Start({"--fps", "200"});
        // A pid of -1 passed to kill below would signal every process the test may reach.
        ASSERT_GT(c.pid, 0);
        // Before the handler is installed the signal's default action would kill the process, and
        // Finish would return -1 in place of 0.
        Read(c, 20, [&] { return Catches(c.pid, signal); });
        ASSERT_TRUE(Catches(c.pid, signal)) << c.text;
        kill(c.pid, signal);
        EXPECT_EQ(Finish(c), 0) << c.text;
        EXPECT_NE(c.text.find("exit code 0"), std::string::npos) << c.text;
    }
}

// Each frame's line goes to the file, in order, and the summary counts the same frames; a file
// that cannot be written stops the program before it starts.
TEST(RuvoBinaryTest, FrameTimesWritesEachFrameAndItsSummary) {
    Engine::Testing::TempDir dir("ruvo-frame-times");
    const std::string path = dir.Str() + "/frames.txt";
    Child c = Start({"--headless", "--frames", "5", "--frame-times", path});
    ASSERT_EQ(Finish(c), 0) << c.text;
    EXPECT_NE(c.text.find("ruvo: frame times: 5 frames, mean "), std::string::npos) << c.text;
    std::ifstream in(path);
    // `lastEnd` starts below zero so that a first frame ending at 0.0 still counts as later.
    double end = 0.0, ms = 0.0, lastEnd = -1.0;
    int lines = 0;
    while (in >> end >> ms) {
        EXPECT_GT(end, lastEnd) << "line " << lines;
        EXPECT_GE(ms, 0.0) << "line " << lines;
        lastEnd = end;
        ++lines;
    }
    // Extraction also stops at text that isn't a number, but then short of the end of the file,
    // which this tells apart from a complete read.
    EXPECT_TRUE(in.eof()) << "a line that is not two numbers";
    EXPECT_EQ(lines, 5);

    // The parent folders don't exist, so the file can't be created; the exit code must be 2 and no
    // "ran" summary may appear.
    Child refused = Start({"--headless", "--frames", "1", "--frame-times", dir.Str() + "/no/such/folder/f.txt"});
    EXPECT_EQ(Finish(refused), 2);
    EXPECT_NE(refused.text.find("ruvo: cannot write the frame times to "), std::string::npos) << refused.text;
    EXPECT_EQ(refused.text.find("ran "), std::string::npos) << refused.text;
}

}  // namespace
