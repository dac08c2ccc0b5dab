/*
 * Reads shake presets from JSON and finds one by type, falling back to the Default preset. List
 * order matters, since the first match wins.
 */
#include "match/client/camera/CameraShakeData.h"

#include <array>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace Ruvo::Match {

namespace {
// A name's index is cast to CameraShakeType, so this order has to match the enum's.
constexpr std::array<const char*, 8> TypeNames = {"None", "Default", "Hard", "Medium", "Soft", "Burst", "StrongBurst", "LongBurst"};
}

std::optional<CameraShakeParameters> CameraShakeData::GetShakeParametersByType(CameraShakeType type) const {
    if (_cameraShakeParameters.empty()) {
        Engine::Log::Error("CameraShakeData is empty");
        return std::nullopt;
    }
    // None skips the exact search and goes straight to the Default preset.
    if (type != CameraShakeType::None)
        for (const auto& p : _cameraShakeParameters)
            if (p.ShakType == type) return p;
    for (const auto& p : _cameraShakeParameters)
        if (p.ShakType == CameraShakeType::Default) return p;
    return std::nullopt;
}

CameraShakeData CameraShakeData::FromJson(const nlohmann::json& presets) {
    CameraShakeData data;
    if (!presets.is_array()) return data;
    for (const auto& entry : presets) {
        // The try sits inside the loop, so a bad entry costs only itself. The push comes last, so
        // nothing half read is stored.
        try {
            const std::string name = entry.at("type").get<std::string>();
            int type = -1;
            for (size_t i = 0; i < TypeNames.size(); ++i)
                if (name == TypeNames[i]) type = static_cast<int>(i);
            if (type < 0) throw std::invalid_argument("unknown shake type " + name);
            // Duration and strength are required and throw when absent; vibrato falls back to 10.
            data._cameraShakeParameters.push_back({static_cast<CameraShakeType>(type), entry.at("duration").get<float>(),
                                                   entry.at("strength").get<float>(), entry.value("vibrato", 10)});
        } catch (const std::exception& e) {
            Engine::Log::Warning(std::string("CameraShakeData: skipping a preset: ") + e.what());
        }
    }
    return data;
}

}  // namespace Ruvo::Match
