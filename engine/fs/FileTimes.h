#pragma once
// When a file came to be. std::filesystem knows only the last modification; the birth time
// comes from statx where the kernel and the file system record it.
//
//   if (auto created = Engine::Fs::FileCreationTime(path)) age = Time::WallNow() - *created;
#include <chrono>
#include <optional>
#include <string>

namespace Engine::Fs {

using FileTime = std::chrono::system_clock::time_point;

struct FileTimes {
    std::optional<FileTime> birth;  // absent where the file system does not record it
    FileTime modified;
};

// The times of the file (symbolic links followed), or nothing when it cannot be read.
std::optional<FileTimes> ReadFileTimes(const std::string& path);
// The birth time, else the last modification; nothing when the file cannot be read.
std::optional<FileTime> FileCreationTime(const std::string& path);

}  // namespace Engine::Fs
