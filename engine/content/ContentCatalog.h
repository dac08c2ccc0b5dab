#pragma once
// The catalogue of downloadable packages, a JSON document:
//
//   { "packages": [
//       { "key": "ruvan-alpha", "labels": ["Ruvan"], "size": 5120,
//         "sha256": "<64 hex digits of the package file>",
//         "templates": ["Alpha"], "assets": ["AlphaStats"] } ] }
//
// A package is fetched from "<base address>/<key>.json". "templates" and "assets" name what
// the package holds, so its locations are known before it is downloaded. The catalogue comes
// from outside: an entry with an unsafe key, a bad hash, a negative or oversized size or
// malformed lists is skipped with a warning, as is a second entry with a key already seen.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Content {

struct CatalogEntry {
    std::string key;
    std::vector<std::string> labels;
    uint64_t size = 0;
    std::string sha256;  // lower-case hex
    std::vector<std::string> templates;
    std::vector<std::string> assets;

    bool HasLabel(std::string_view label) const;
};

class ContentCatalog {
public:
    // The largest package the catalogue may announce.
    static constexpr uint64_t MaxPackageBytes = 256ull * 1024 * 1024;

    ContentCatalog() = default;
    explicit ContentCatalog(std::vector<CatalogEntry> entries);
    // Throws std::runtime_error when the text is not JSON or has no "packages" array.
    static ContentCatalog Parse(std::string_view json);

    const std::vector<CatalogEntry>& Entries() const { return _entries; }
    const CatalogEntry* Find(std::string_view key) const;
    // Packages whose key is `keyOrLabel` or that carry it as a label, in catalogue order.
    std::vector<const CatalogEntry*> Match(std::string_view keyOrLabel) const;

private:
    std::vector<CatalogEntry> _entries;
};

}  // namespace Engine::Content
