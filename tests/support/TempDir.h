/*
 * Gives a test its own directory on disk and reads or writes whole files as raw bytes. The folder
 * exists once the constructor returns; the free functions take plain string paths, such as those
 * from File.
 */
#pragma once
// A unique temporary folder, removed with everything in it when the object goes.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace Engine::Testing {

class TempDir {
public:
    explicit TempDir(const std::string& prefix = "ruvo-test") {
        static std::atomic<int> counter{0};
        // The process id separates concurrent test processes, the counter objects within one:
        // process 812 gets ruvo-test-812-0, then ruvo-test-812-1.
        _path = std::filesystem::temp_directory_path() /
                (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // A reused process id could otherwise bring back an earlier run's files.
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    std::string Str() const { return _path.string(); }
    std::string File(const std::string& name) const { return (_path / name).string(); }

private:
    std::filesystem::path _path;
};

// A file that cannot be opened reads as an empty string.
inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace Engine::Testing
