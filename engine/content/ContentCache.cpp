/*
 * Stores package files and the last catalogue in one folder. Package operations get their path
 * from FileOf, where an empty result means refusal, and both kinds of write go through
 * WriteAtomically. Has compares only sizes, whereas Read hashes the content, so a file that Has
 * accepts may still be rejected and removed by Read.
 */
#include "engine/content/ContentCache.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/content/ContentKey.h"
#include "engine/content/Sha256.h"
#include "engine/core/Log.h"

namespace Engine::Content {
namespace fs = std::filesystem;

namespace {

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace

std::string ContentCache::FileOf(const CatalogEntry& entry) const {
    if (!IsSafeKey(entry.key) || !IsSha256Hex(entry.sha256)) return "";
    return (fs::path(_folder) / (entry.key + "." + entry.sha256 + ".json")).string();
}

bool ContentCache::Has(const CatalogEntry& entry) const {
    std::string file = FileOf(entry);
    if (file.empty()) return false;
    std::error_code ec;
    auto size = fs::file_size(file, ec);
    return !ec && size == entry.size;
}

std::optional<std::string> ContentCache::Read(const CatalogEntry& entry) const {
    std::string file = FileOf(entry);
    if (file.empty()) return std::nullopt;
    auto bytes = ReadFile(file);
    if (!bytes) return std::nullopt;
    // The cheap size test runs first and spares the hashing when it fails. Hashes are compared as
    // text, so letter case counts.
    if (bytes->size() != entry.size || Sha256Hex(*bytes) != entry.sha256) {
        Log::Warning("Content: the cached copy of \"" + entry.key + "\" is damaged; removing it");
        std::error_code ec;
        fs::remove(file, ec);
        return std::nullopt;
    }
    return bytes;
}

bool ContentCache::Write(const CatalogEntry& entry, const std::string& bytes) const {
    std::string file = FileOf(entry);
    if (file.empty()) return false;
    if (!WriteAtomically(file, bytes)) return false;
    // Drop the key's older versions: "<key>.<64 hex>.json" other than this one.
    std::error_code ec;
    const std::string prefix = entry.key + ".";
    // If the folder can't be listed, the loop is skipped and Write still succeeds, because the new
    // file is already in place.
    fs::directory_iterator it(_folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // The 64 is the hash and the 5 is ".json": for key "ab" the prefix has 3 characters, so
        // only 72-character names go on. This also leaves the catalogue and temporary files alone.
        if (name.size() != prefix.size() + 64 + 5 || name.compare(0, prefix.size(), prefix) != 0) continue;
        if (name.compare(name.size() - 5, 5, ".json") != 0) continue;
        if (!IsSha256Hex(std::string_view(name).substr(prefix.size(), 64))) continue;
        std::error_code removeError;
        if (it->path().string() != file) fs::remove(it->path(), removeError);
    }
    return true;
}

std::optional<std::string> ContentCache::ReadCatalog() const {
    return ReadFile((fs::path(_folder) / "catalog.json").string());
}

void ContentCache::WriteCatalog(const std::string& text) const {
    WriteAtomically((fs::path(_folder) / "catalog.json").string(), text);
}

bool ContentCache::WriteAtomically(const std::string& path, const std::string& bytes) const {
    std::error_code ec;
    fs::create_directories(_folder, ec);
    // The process id keeps two processes from writing to the same temporary file. It sits beside
    // its target, so the rename stays within one folder.
    const std::string tmp = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushing brings out late write errors before the check below, which also catches a
        // failed open. The enclosing block then closes the file before it is renamed.
        out.flush();
        if (!out) {
            fs::remove(tmp, ec);
            Log::Warning("Content: could not write " + path);
            return false;
        }
    }
    fs::rename(tmp, path, ec);
    if (ec) {
        fs::remove(tmp, ec);
        Log::Warning("Content: could not store " + path + ": " + ec.message());
        return false;
    }
    return true;
}

}  // namespace Engine::Content
