#pragma once
// Content assets the game data holds (read-only at run time). Shaders, sprites and templates
// are content names.
#include <set>
#include <string>
#include <vector>

#include "backend/codec/JsonRecord.h"

namespace Ruvo::Data {

// Hit-flash shaders and timing.
class InGameEffectData {
public:
    std::vector<std::string> _flashEffectShaders;
    std::string _albedoShader;
    std::string _outlineShader;
    std::vector<std::string> _hitFlashGradient;  // colour keys
    float _hitFlashDuration = 0.6f;

    const std::vector<std::string>& HitFlashGradient() const { return _hitFlashGradient; }
    float HitFlashDuration() const { return _hitFlashDuration; }
    const std::string& AlbedoShaderName() const { return _albedoShader; }
    const std::string& OutlineShaderName() const { return _outlineShader; }
    // The names of the flash shaders, built on the first request.
    const std::set<std::string>& GetShaderNames();

private:
    std::set<std::string> _shaderInstanceIDs;

public:
    QUINDLE_FIELDS(InGameEffectData, _flashEffectShaders, _albedoShader, _outlineShader, _hitFlashGradient,
                   _hitFlashDuration)
};

struct GeoRegionData {
    std::string GeoCode;
    std::string Name;
    QUINDLE_FIELDS(GeoRegionData, GeoCode, Name)
};
struct GeoRegionsData {
    std::vector<GeoRegionData> Regions;
    QUINDLE_FIELDS(GeoRegionsData, Regions)
};

struct LanguageData {
    std::string Code;
    std::string Icon;
    std::string Name;
    QUINDLE_FIELDS(LanguageData, Code, Icon, Name)
};
struct LanguagesData {
    std::vector<LanguageData> Languages;
    QUINDLE_FIELDS(LanguagesData, Languages)
};

}  // namespace Ruvo::Data
