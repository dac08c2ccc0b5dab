/*
 * Asks statx for a file's birth and modification times and turns them into system clock time
 * points, the modification time standing in where there is no birth time.
 */
#include "engine/fs/FileTimes.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace Engine::Fs {

namespace {
FileTime FromStatx(const struct statx_timestamp& t) {
    // Digits finer than the clock's own tick are cut off, not rounded.
    return FileTime(std::chrono::duration_cast<FileTime::duration>(std::chrono::seconds(t.tv_sec) +
                                                                    std::chrono::nanoseconds(t.tv_nsec)));
}
}  // namespace

std::optional<FileTimes> ReadFileTimes(const std::string& path) {
    struct statx sx {};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &sx) != 0) return std::nullopt;
    // A call that succeeds may still leave out a field it was asked for; the mask says which ones
    // were filled in.
    if (!(sx.stx_mask & STATX_MTIME)) return std::nullopt;
    FileTimes times;
    times.modified = FromStatx(sx.stx_mtime);
    // A zero birth time is what some file systems report when they have none to give.
    if ((sx.stx_mask & STATX_BTIME) && (sx.stx_btime.tv_sec != 0 || sx.stx_btime.tv_nsec != 0))
        times.birth = FromStatx(sx.stx_btime);
    return times;
}

std::optional<FileTime> FileCreationTime(const std::string& path) {
    auto times = ReadFileTimes(path);
    if (!times) return std::nullopt;
    return times->birth.value_or(times->modified);
}

}  // namespace Engine::Fs
