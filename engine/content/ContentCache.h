#pragma once
// The local folder of downloaded packages. A package is stored as "<key>.<sha256>.json", so
// a new version in the catalogue never matches an old file; storing a version removes the
// key's older ones. Files are written to a temporary name and renamed into place, so a
// crash never leaves a partial package under its real name.
#include <optional>
#include <string>

#include "engine/content/ContentCatalog.h"

namespace Engine::Content {

class ContentCache {
public:
    explicit ContentCache(std::string folder) : _folder(std::move(folder)) {}
    const std::string& Folder() const { return _folder; }

    // A file of the entry's version with the entry's size exists (cheap: no hashing).
    bool Has(const CatalogEntry& entry) const;
    // The bytes, when the cached file's hash matches the entry; a mismatching file is removed.
    std::optional<std::string> Read(const CatalogEntry& entry) const;
    // Returns false (and logs) when the file could not be written.
    bool Write(const CatalogEntry& entry, const std::string& bytes) const;

    // The last catalogue fetched, kept for starting without a connection.
    std::optional<std::string> ReadCatalog() const;
    void WriteCatalog(const std::string& text) const;

private:
    // "" for an unsafe key: nothing is ever read or written outside the folder.
    std::string FileOf(const CatalogEntry& entry) const;
    bool WriteAtomically(const std::string& path, const std::string& bytes) const;

    std::string _folder;
};

}  // namespace Engine::Content
