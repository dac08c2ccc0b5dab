#pragma once
// Where a whole-match test keeps what its processes wrote: a folder of its own under the
// working directory (ctest runs a test in its build folder), named by the test and the moment it
// started, so a later run never overwrites it: `headless-output/<suite>.<test>-<date-time>-<pid>`.
// The dev backend writes each server's log there (--match-dir) and each headless client its
// output as it arrives, so the folder holds them even when the test is killed by its time-out.
// Removed when the test passed; kept, and its path printed, when it failed.
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>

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
            std::printf("the servers' logs and the clients' output are kept in %s\n", _dir.c_str());
        }
    }
    KeptOutput(const KeptOutput&) = delete;
    KeptOutput& operator=(const KeptOutput&) = delete;

    const std::filesystem::path& Dir() const { return _dir; }
    // The file for a client's output.
    std::string ClientLog(const std::string& name) const { return (_dir / (name + ".log")).string(); }

private:
    std::filesystem::path _dir;
};

}  // namespace Ruvo::Testing::Headless
