/*
 * Turns the catalogue's JSON into a list of checked entries and answers lookups by key or label.
 * Parse throws only when the document as a whole is unusable; ReadEntry reports a problem with a
 * single entry as text, which Parse logs before going on. Lookups scan the list in order and
 * return pointers into it, so these hold only while the catalogue lives and isn't assigned to or
 * moved from.
 */
#include "engine/content/ContentCatalog.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <unordered_set>

#include "engine/content/ContentKey.h"
#include "engine/content/Sha256.h"
#include "engine/core/Log.h"

namespace Engine::Content {
namespace {

using nlohmann::json;

// A list of non-empty strings (an absent member is an empty list).
bool ReadNames(const json& entry, const char* member, std::vector<std::string>& out) {
    auto it = entry.find(member);
    if (it == entry.end()) return true;
    if (!it->is_array()) return false;
    for (const auto& name : *it) {
        // On refusal `out` may already hold earlier names; Parse drops the whole entry in that
        // case.
        if (!name.is_string() || name.get_ref<const std::string&>().empty()) return false;
        out.push_back(name.get<std::string>());
    }
    return true;
}

// Why the entry is refused ("" when it is fine).
std::string ReadEntry(const json& item, CatalogEntry& entry) {
    if (!item.is_object()) return "not an object";
    auto key = item.find("key");
    if (key == item.end() || !key->is_string()) return "no key";
    entry.key = key->get<std::string>();
    if (!IsSafeKey(entry.key)) return "unsafe key";
    auto size = item.find("size");
    // Fractions and quoted numbers are refused along with negatives, and the sign is tested before
    // the unsigned read below, where -1 would turn into a huge size.
    if (size == item.end() || !size->is_number_integer() || size->get<int64_t>() < 0) return "bad size";
    entry.size = size->get<uint64_t>();
    // A package of exactly 268435456 bytes still passes.
    if (entry.size > ContentCatalog::MaxPackageBytes) return "size above the limit";
    auto hash = item.find("sha256");
    if (hash == item.end() || !hash->is_string() || !IsSha256Hex(hash->get_ref<const std::string&>())) return "bad sha256";
    entry.sha256 = hash->get<std::string>();
    // The cache uses the hash in file names and compares it as text, so "AB12" and "ab12" must end
    // up the same.
    std::transform(entry.sha256.begin(), entry.sha256.end(), entry.sha256.begin(),
                   [](char c) { return static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c); });
    if (!ReadNames(item, "labels", entry.labels)) return "bad labels";
    if (!ReadNames(item, "templates", entry.templates)) return "bad templates";
    if (!ReadNames(item, "assets", entry.assets)) return "bad assets";
    return "";
}

}  // namespace

bool CatalogEntry::HasLabel(std::string_view label) const {
    return std::find(labels.begin(), labels.end(), label) != labels.end();
}

ContentCatalog::ContentCatalog(std::vector<CatalogEntry> entries) : _entries(std::move(entries)) {}

ContentCatalog ContentCatalog::Parse(std::string_view text) {
    // With exceptions turned off the parser returns a discarded value on bad input, which is then
    // reported as the promised runtime_error.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) throw std::runtime_error("the content catalogue is not valid JSON");
    if (!doc.is_object() || !doc.contains("packages") || !doc["packages"].is_array())
        throw std::runtime_error("the content catalogue has no \"packages\" list");
    std::vector<CatalogEntry> entries;
    std::unordered_set<std::string> seen;
    size_t index = 0;
    for (const auto& item : doc["packages"]) {
        CatalogEntry entry;
        std::string problem = ReadEntry(item, entry);
        // A key is recorded only once its entry has passed, so a malformed entry doesn't block a
        // later good one with the same key.
        if (problem.empty() && !seen.insert(entry.key).second) problem = "duplicate key";
        if (!problem.empty()) {
            Log::Warning("Content: skipping catalogue entry " + std::to_string(index) + ": " + problem);
        } else {
            entries.push_back(std::move(entry));
        }
        // Skipped entries count too, so the number in a warning is the zero-based position in the
        // document.
        ++index;
    }
    return ContentCatalog(std::move(entries));
}

const CatalogEntry* ContentCatalog::Find(std::string_view key) const {
    for (const auto& e : _entries)
        if (e.key == key) return &e;
    return nullptr;
}

std::vector<const CatalogEntry*> ContentCatalog::Match(std::string_view keyOrLabel) const {
    std::vector<const CatalogEntry*> out;
    // One test per entry covers key and labels, so a package matching by both is listed once.
    for (const auto& e : _entries)
        if (e.key == keyOrLabel || e.HasLabel(keyOrLabel)) out.push_back(&e);
    return out;
}

}  // namespace Engine::Content
