/*
 * Gives a character's weapon its client assets from a content file when it has none.
 * ApplyIfMissing finds the weapon in the game data, looks for the record with the same character
 * id, decodes it into a temporary loader component and hands that to the game data. Missing data,
 * a missing record or a decoding error ends in false, not in an exception from the decoding step.
 */
#include "match/players/WeaponClientAssetsContent.h"

#include <exception>
#include <vector>

#include "backend/codec/JsonRecord.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "match/core/MatchService.h"
#include "match/core/data/GameData.h"
#include "match/core/data/RuvanData.h"
#include "match/core/data/WeaponDataLoader.h"
#include "match/players/WeaponData.h"

namespace Ruvo::Match {

namespace {

// The records of the file (read on each use: the file is small and read once per character).
std::vector<nlohmann::json> Records() {
    const auto document = Engine::Resources::Load(WeaponClientAssetsContent::File);
    if (!document || !document->is_array()) {
        // A missing or malformed file is only logged; the empty list then makes the caller find no
        // record.
        Engine::Log::Warning(std::string("[Weapons] ") + WeaponClientAssetsContent::File + " is missing or not a list");
        return {};
    }
    return document->get<std::vector<nlohmann::json>>();
}

}  // namespace

bool WeaponClientAssetsContent::ApplyIfMissing(const std::string& ruvanId) {
    if (MatchService::EnvironmentIsAuthorityOnly()) return false;
    ::Ruvo::Data::GameData* data = ::Ruvo::Data::GameData::Instance();
    if (!data) return false;
    const WeaponData* weapon = nullptr;
    for (const auto& ruvan : data->Ruvans())
        if (ruvan && ruvan->RuvanId() == ruvanId) weapon = dynamic_cast<const WeaponData*>(ruvan->Weapon().get());
    // An empty regular shot clip is the sign that no assets were given yet, so existing ones are
    // not overwritten.
    if (!weapon || !weapon->ClientAssets().RegularShotSfx.empty()) return false;
    for (const nlohmann::json& record : Records()) {
        if (!record.is_object() || record.value("_ruvanId", std::string()) != ruvanId) continue;
        auto* holder = Engine::GameObject::Create("WeaponClientAssets");
        holder->SetActive(false);  // a loader that starts would file itself a second time
        auto* loader = holder->AddComponent<::Ruvo::Data::WeaponDataLoader>();
        bool filed = false;
        try {
            Harlo::Quindle::Utils::JsonRecord::FromJson(record, *loader, Harlo::Quindle::Utils::JsonMode::Http);
            data->SetWeaponData(*loader);
            // Reached only when both decoding and filing succeeded; an exception from either
            // leaves it false.
            filed = true;
        } catch (const std::exception& e) {
            Engine::Log::Error("[Weapons] Skipping the record of " + ruvanId + ": " + e.what());
        }
        // The holder is needed just for this record and is destroyed on success and failure alike.
        Engine::Destroy(holder);
        // The first record with the id decides; a later duplicate is not tried, even after an
        // error.
        return filed;
    }
    return false;
}

}  // namespace Ruvo::Match
