#pragma once
// The bots' weight curves: five piecewise-linear curves from [0, 1] (0 at the searcher or the
// arena centre, 1 at or beyond the range) to a factor, read from content
// ("Bots/AIGeneralSettings"). An asset that lacks one of the five types is refused at load,
// naming the type, so no weight can silently depend on a missing curve.
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Ruvo::Match::Bots {

class AIGeneralSettings {
public:
    enum class CurveType {
        PickupWeightByDistanceFromSearcher = 0,
        CrateWeightByDistanceFromSearcher = 1,
        PickupWeightByDistanceFromArenaCenter = 2,
        CrateWeightByDistanceFromArenaCenter = 3,
        WeightReductionByEnemyProximity = 4,
    };
    static constexpr int CurveTypeCount = 5;
    static const char* CurveTypeName(CurveType type);

    // Keys, points sorted by x; below the first and above the last point the curve is flat.
    struct Curve {
        std::vector<std::pair<float, float>> Keys;
        float Evaluate(float x) const;
    };

    // {"curves": [{"type": "<CurveType name>", "keys": [[x, y], ...]}, ...]}; the first entry
    // of a type is used. Throws std::runtime_error naming a missing type or a malformed entry.
    static AIGeneralSettings FromJson(const nlohmann::json& document);

    // curve(min(propertyValue, propertyMaxRange) / propertyMaxRange) * weight; a range of 0 or
    // less reads as "at or beyond the range".
    float ApplyCurveBasedPropertyOnWeight(CurveType type, float weight, float propertyValue,
                                          float propertyMaxRange) const;
    const Curve& GetCurve(CurveType type) const { return _curves[static_cast<size_t>(type)]; }

    // The game's asset, loaded from content on first use (GameData's AI settings name when it
    // has one, else "Bots/AIGeneralSettings"). A missing or refused asset throws.
    static const AIGeneralSettings& Instance();
    static void SetInstanceForTesting(std::optional<AIGeneralSettings> settings);

private:
    std::array<Curve, CurveTypeCount> _curves;
    static std::optional<AIGeneralSettings>& Storage();
};

}  // namespace Ruvo::Match::Bots
