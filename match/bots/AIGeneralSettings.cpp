/*
 * Loads the weight curves for bots from a JSON asset and scales weights with them. Instance loads
 * on first use through FromJson, which rejects an incomplete or malformed asset, so later lookups
 * can rely on each curve type having keys. ApplyCurveBasedPropertyOnWeight then turns a property
 * into a share of its range, evaluates the curve there and multiplies the weight by the result.
 */
#include "match/bots/AIGeneralSettings.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "match/core/data/GameData.h"

namespace Ruvo::Match::Bots {

namespace {
// The position in this list is the numeric value of the CurveType, and the text must match the
// asset's "type" exactly. A new type needs its name at the matching index.
constexpr const char* kNames[AIGeneralSettings::CurveTypeCount] = {
    "PickupWeightByDistanceFromSearcher", "CrateWeightByDistanceFromSearcher",
    "PickupWeightByDistanceFromArenaCenter", "CrateWeightByDistanceFromArenaCenter",
    "WeightReductionByEnemyProximity"};
constexpr const char* kDefaultAsset = "Bots/AIGeneralSettings";
}  // namespace

const char* AIGeneralSettings::CurveTypeName(CurveType type) {
    const int i = static_cast<int>(type);
    return i >= 0 && i < CurveTypeCount ? kNames[i] : "?";
}

// Interpolates linearly between keys sorted by x and holds the end values outside them. With keys
// (0, 1) and (1, 0.2), x = 0.25 gives 1 - 0.8 x 0.25 = 0.8.
float AIGeneralSettings::Curve::Evaluate(float x) const {
    if (Keys.empty()) return 0.0f;
    if (x <= Keys.front().first) return Keys.front().second;
    if (x >= Keys.back().first) return Keys.back().second;
    for (size_t i = 1; i < Keys.size(); ++i) {
        const auto& [x1, y1] = Keys[i];
        // Stops at the first key not below x, so the key before it starts the segment that
        // contains x.
        if (x > x1) continue;
        const auto& [x0, y0] = Keys[i - 1];
        const float span = x1 - x0;
        return span <= 0.0f ? y1 : y0 + (y1 - y0) * ((x - x0) / span);
    }
    return Keys.back().second;
}

AIGeneralSettings AIGeneralSettings::FromJson(const nlohmann::json& document) {
    AIGeneralSettings settings;
    std::array<bool, CurveTypeCount> found{};
    if (!document.is_object() || !document.contains("curves") || !document["curves"].is_array())
        throw std::runtime_error("AIGeneralSettings: the asset has no curve list");
    for (const auto& entry : document["curves"]) {
        const std::string type = entry.value("type", std::string());
        const auto* name = std::find_if(std::begin(kNames), std::end(kNames), [&](const char* n) { return type == n; });
        if (name == std::end(kNames)) throw std::runtime_error("AIGeneralSettings: unknown curve type \"" + type + "\"");
        const size_t index = static_cast<size_t>(name - std::begin(kNames));
        // A repeated entry is skipped before its keys are checked, so malformed keys in it raise
        // no error.
        if (found[index]) continue;  // the first entry of a type is the one used
        Curve curve;
        if (!entry.contains("keys") || !entry["keys"].is_array() || entry["keys"].empty())
            throw std::runtime_error("AIGeneralSettings: curve " + type + " has no keys");
        for (const auto& key : entry["keys"]) {
            if (!key.is_array() || key.size() != 2 || !key[0].is_number() || !key[1].is_number())
                throw std::runtime_error("AIGeneralSettings: curve " + type + " has a malformed key");
            curve.Keys.emplace_back(key[0].get<float>(), key[1].get<float>());
        }
        // Evaluate needs ascending x. The stable sort keeps keys of equal x in file order, which
        // allows a step: at that x the first key's value applies, and just above it the curve
        // starts from the last one.
        std::stable_sort(curve.Keys.begin(), curve.Keys.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        settings._curves[index] = std::move(curve);
        found[index] = true;
    }
    // Missing types fail at load, so a curve without keys cannot silently turn weights into 0.
    for (int i = 0; i < CurveTypeCount; ++i)
        if (!found[static_cast<size_t>(i)])
            throw std::runtime_error(std::string("AIGeneralSettings: curve type ") + kNames[i] + " is missing");
    return settings;
}

float AIGeneralSettings::ApplyCurveBasedPropertyOnWeight(CurveType type, float weight, float propertyValue,
                                                         float propertyMaxRange) const {
    // Values beyond the range count as the full range: 5 of 20 gives 0.25, and 30 of 20 gives 1. A
    // range of 0 or less also gives 1, which avoids the division.
    const float x = propertyMaxRange > 0.0f ? std::min(propertyValue, propertyMaxRange) / propertyMaxRange : 1.0f;
    return GetCurve(type).Evaluate(x) * weight;
}

// The one holder of the shared settings, used by both Instance and SetInstanceForTesting.
std::optional<AIGeneralSettings>& AIGeneralSettings::Storage() {
    static std::optional<AIGeneralSettings> instance;
    return instance;
}

const AIGeneralSettings& AIGeneralSettings::Instance() {
    auto& _instance = Storage();
    if (!_instance) {
        std::string path = kDefaultAsset;
        // The game data's path is used only if it is not empty, and it is read only while nothing
        // is loaded; a later change has no effect on loaded settings.
        if (auto* data = Ruvo::Data::GameData::Instance(); data && !data->AIGeneralSettings().empty())
            path = data->AIGeneralSettings();
        const auto document = Engine::Resources::Load(path);
        if (!document) throw std::runtime_error("AIGeneralSettings: asset \"" + path + "\" cannot be loaded");
        // Assigned only after parsing succeeds. If loading throws, the storage stays empty and the
        // next call tries again.
        _instance = FromJson(*document);
        Engine::Log::Info("AIGeneralSettings: weight curves loaded from " + path);
    }
    return *_instance;
}

// Passing an empty optional makes the next Instance call load the asset again. References obtained
// earlier from Instance must not be used after this.
void AIGeneralSettings::SetInstanceForTesting(std::optional<AIGeneralSettings> settings) {
    Storage() = std::move(settings);
}

}  // namespace Ruvo::Match::Bots
