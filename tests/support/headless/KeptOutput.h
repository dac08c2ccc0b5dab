#pragma once
// Where a whole-match test keeps what its processes wrote: a folder of its own under the
// working directory (ctest runs a test in its build folder), named by the test and the moment it
// started, so a later run never overwrites it: `headless-output/<suite>.<test>-<date-time>-<pid>`.
// The dev backend writes each server's log there (--match-dir) and each headless client its
// output as it arrives, so the folder holds them even when the test is killed by its time-out.
// Removed when the test passed; kept, its path and the end of each of its logs printed, when
// it failed.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <deque>
#include <fstream>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace Ruvo::Testing::Headless {

class KeptOutput {
public:
    KeptOutput() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "headless";
        for (char& c : name)
            if (c == '/') c = '_';
        char stamp[32];
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        _dir = std::filesystem::absolute("headless-output") /
               (name + "-" + stamp + "-" + std::to_string(static_cast<long>(::getpid())));
        std::filesystem::create_directories(_dir);
    }
    ~KeptOutput() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const bool failed = info == nullptr || info->result()->Failed();
        std::error_code ignored;
        if (!failed) {
            std::filesystem::remove_all(_dir, ignored);
            std::filesystem::remove(_dir.parent_path(), ignored);  // only when empty
        } else {
            PrintTails();
            std::printf("the servers' logs and the clients' output are kept in %s\n", _dir.c_str());
            std::fflush(stdout);
        }
    }
    KeptOutput(const KeptOutput&) = delete;
    KeptOutput& operator=(const KeptOutput&) = delete;

    const std::filesystem::path& Dir() const { return _dir; }
    // The file for a client's output.
    std::string ClientLog(const std::string& name) const { return (_dir / (name + ".log")).string(); }

private:
    // The end of every log in the folder (the servers' above all: the folder itself may be gone
    // with the machine that ran the test, as on CI), bounded so that the failure's own lines
    // are never cut from what CTest keeps of the output.
    void PrintTails() const {
        constexpr size_t Width = 300;
        std::error_code ignored;
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(_dir, ignored))
            if (entry.is_regular_file()) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        // About 500 lines in all (a soak's folder holds many servers' logs).
        const size_t Lines = std::max<size_t>(10, 500 / std::max<size_t>(1, files.size()));
        for (const auto& file : files) {
            std::ifstream in(file);
            std::deque<std::string> tail;
            size_t count = 0;
            for (std::string line; std::getline(in, line); ++count) {
                if (line.size() > Width) line = line.substr(0, Width) + "...";
                tail.push_back(std::move(line));
                if (tail.size() > Lines) tail.pop_front();
            }
            std::printf("--- %s: the last %zu of %zu lines ---\n", file.filename().c_str(), tail.size(), count);
            for (const std::string& line : tail) std::printf("%s\n", line.c_str());
        }
    }

    std::filesystem::path _dir;
};

}  // namespace Ruvo::Testing::Headless
