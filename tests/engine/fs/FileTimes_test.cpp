/*
 * Checks that a file's creation time is its birth time where one is reported and its modification
 * time otherwise, and that a missing file has neither. The main test writes a file, sets its
 * modification time 40 days back and reads the times again.
 */
#include "engine/fs/FileTimes.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace {

using namespace std::chrono_literals;
using Engine::Fs::FileCreationTime;
using Engine::Fs::ReadFileTimes;
using Engine::Testing::TempDir;

// Sets the file's modification (and access) time, as an unpacked archive or a copy keeping
// times would.
void SetModified(const std::string& path, std::chrono::system_clock::time_point t) {
    const auto since = t.time_since_epoch();
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = std::chrono::duration_cast<std::chrono::seconds>(since).count();
    // Dropping the fraction shifts the time by less than a second, hence the 1s tolerance in the
    // test.
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(FileTimesTest, ANewFileWasBornNowAndAnOlderModificationDoesNotMakeItOlder) {
    TempDir dir;
    // Two seconds of slack on both sides, as file timestamps can be coarser than system_clock.
    const auto before = std::chrono::system_clock::now() - 2s;
    const std::string file = dir.File("a");
    Engine::Testing::WriteBytes(file, "x");
    const auto after = std::chrono::system_clock::now() + 2s;
    const auto old = before - 40 * 24h;
    SetModified(file, old);

    auto times = ReadFileTimes(file);
    ASSERT_TRUE(times);
    EXPECT_LT(std::chrono::abs(times->modified - old), 1s);
    auto created = FileCreationTime(file);
    ASSERT_TRUE(created);
    // Not every file system reports a birth time, so both outcomes are accepted, each with its own
    // rule.
    if (times->birth) {
        EXPECT_GE(*times->birth, before);
        EXPECT_LE(*times->birth, after);
        EXPECT_EQ(*created, *times->birth) << "the birth time wins over the modification";
    } else {
        EXPECT_EQ(*created, times->modified) << "without a birth time the modification stands in";
    }
}

TEST(FileTimesTest, AMissingFileHasNoTimes) {
    TempDir dir;
    EXPECT_FALSE(ReadFileTimes(dir.File("missing")));
    EXPECT_FALSE(FileCreationTime(dir.File("missing")));
}

}  // namespace
