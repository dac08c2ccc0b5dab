#pragma once
// Makes every template of the built content packages that carry one of the labels, as the
// client's content loader does once it has them (the "Ruvan" and "Weapon" models, for one).
#include <filesystem>
#include <initializer_list>

#include "engine/content/ContentCatalog.h"
#include "engine/content/ContentPackage.h"
#include "tests/support/TempDir.h"

namespace Ruvo::Testing {

inline void InstantiateBuiltPackages(const std::filesystem::path& built, std::initializer_list<const char*> labels) {
    const auto catalog =
        Engine::Content::ContentCatalog::Parse(Engine::Testing::ReadBytes((built / "catalog.json").string()));
    for (const char* label : labels)
        for (const auto* entry : catalog.Match(label)) {
            const auto package = Engine::Content::ContentPackage::Parse(
                entry->key, Engine::Testing::ReadBytes((built / (entry->key + ".json")).string()));
            for (const auto& name : entry->templates) package->Instantiate(name);
        }
}

}  // namespace Ruvo::Testing
