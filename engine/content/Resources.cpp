/*
 * Finds the content root and reads JSON files below it. Load and LoadAll first pass the caller's
 * path through CheckPath, then join it to Root() and parse with ReadJson. Problems with a path or
 * a file give an empty result rather than an exception. Without an override the root is searched
 * for again on each call, so nothing is cached.
 */
#include "engine/content/Resources.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/content/ContentKey.h"
#include "engine/core/Log.h"

namespace Engine {
namespace fs = std::filesystem;

namespace {

std::string& RootOverride() {
    static std::string root;
    return root;
}

fs::path ExecutableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

std::string DiscoverRoot() {
    // An empty variable counts as unset. The folder is not checked for existence.
    if (const char* env = std::getenv("RUVO_CONTENT_DIR"); env && *env) return env;
    std::error_code ec;
    fs::path dir = ExecutableFolder();
    if (!dir.empty()) {
        if (fs::is_directory(dir / "content", ec)) return (dir / "content").string();
        // For /src/build/bin/app this tries /src/build/bin, /src/build and /src, and returns
        // /src/content if /src also holds CMakeLists.txt. The walk ends at the file system root,
        // which is its own parent.
        for (fs::path p = dir; p.has_parent_path() && p != p.parent_path(); p = p.parent_path()) {
            if (fs::is_directory(p / "content", ec) && fs::exists(p / "CMakeLists.txt", ec)) return (p / "content").string();
        }
    }
    return "content";
}

std::optional<nlohmann::json> ReadJson(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    // The last argument turns parse exceptions off; bad input comes back as a discarded value
    // instead.
    nlohmann::json data = nlohmann::json::parse(in, nullptr, false);
    if (data.is_discarded()) {
        Log::Warning("Resources: " + file.string() + " is not valid JSON; skipped");
        return std::nullopt;
    }
    return data;
}

bool CheckPath(const std::string& path) {
    if (Content::IsSafeResourcePath(path)) return true;
    Log::Warning("Resources: refusing the resource path \"" + path + "\"");
    return false;
}

}  // namespace

std::string Resources::Root() { return RootOverride().empty() ? DiscoverRoot() : RootOverride(); }

void Resources::SetRoot(const std::string& root) { RootOverride() = root; }

std::optional<nlohmann::json> Resources::Load(const std::string& path) {
    if (!CheckPath(path)) return std::nullopt;
    // The suffix is appended, not substituted, so "Gem.v2" reads "Gem.v2.json".
    return ReadJson(fs::path(Root()) / (path + ".json"));
}

std::vector<Resource> Resources::LoadAll(const std::string& folder) {
    std::vector<Resource> out;
    if (!CheckPath(folder)) return out;
    const fs::path base = fs::path(Root()) / folder;
    std::error_code ec;
    if (!fs::is_directory(base, ec)) return out;
    // Symbolic links are not followed: nothing outside the folder is read.
    fs::recursive_directory_iterator it(base, fs::directory_options::none, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        // is_regular_file follows links, so a link to a file needs the separate is_symlink test to
        // be left out.
        if (!it->is_regular_file(typeError) || it->is_symlink(typeError) || it->path().extension() != ".json") continue;
        std::string relative = fs::relative(it->path(), base, typeError).generic_string();
        // Drops the five characters of ".json": "Rare/Gem.json" becomes "Rare/Gem".
        relative.resize(relative.size() - 5);
        if (auto data = ReadJson(it->path())) out.push_back({relative, std::move(*data)});
    }
    std::sort(out.begin(), out.end(), [](const Resource& a, const Resource& b) { return a.path < b.path; });
    return out;
}

}  // namespace Engine
