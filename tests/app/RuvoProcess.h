#pragma once
// Runs the ruvo program as a child process for the launcher's tests.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "tests/support/TempDir.h"

namespace Ruvo::App {

// Runs the ruvo program with `args` under `env`; returns its exit status and output.
struct RunResult {
    int status;
    std::string output;
};
inline RunResult RunRuvo(const std::string& env, const std::string& args) {
    Engine::Testing::TempDir dir("ruvo-app-test");
    const std::string out = (dir.Path() / "out.txt").string();
    const std::string supp = std::string(RUVO_SOURCE_DIR) + "/tests/app/lsan-x-sdl.supp";
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string sanitizers = "ASAN_OPTIONS='" + std::string(asan ? asan : "") +
                                   ":fast_unwind_on_malloc=0' LSAN_OPTIONS='suppressions=" + supp + "' ";
    const std::string cmd = "env " + env + " " + sanitizers + "'" + RUVO_APP_BINARY + "' --data-dir '" + dir.Str() +
                            "' " + args + " > '" + out + "' 2>&1";
    const int rc = std::system(cmd.c_str());
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, text.str()};
}

}  // namespace Ruvo::App
