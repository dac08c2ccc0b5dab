#pragma once
// The match camera's shake presets, one per shake type (content "MatchClient/MatchCamera").
#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "match/players/ProjectileData.h"  // CameraShakeType

namespace Ruvo::Match {

struct CameraShakeParameters {
    CameraShakeType ShakType = CameraShakeType::Default;
    float Duration = 0.0f;
    float Strength = 0.0f;
    int Vibrato = 10;
};

class CameraShakeData {
public:
    std::vector<CameraShakeParameters> _cameraShakeParameters;

    // The first preset of that type; else the first Default preset (an empty list logs
    // "CameraShakeData is empty"); none when there is no Default preset either.
    std::optional<CameraShakeParameters> GetShakeParametersByType(CameraShakeType type) const;

    // From an array of {"type", "duration", "strength", "vibrato"} (type by name); entries that
    // do not read are logged and skipped.
    static CameraShakeData FromJson(const nlohmann::json& presets);
};

}  // namespace Ruvo::Match
