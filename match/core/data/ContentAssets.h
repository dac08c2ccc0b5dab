#pragma once
// Content assets the game data holds (read-only at run time). Shaders, sprites and templates
// are content names.
#include <set>
#include <string>
#include <vector>

#include "match/core/config/JsonRecord.h"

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
};
template <class V>
void VisitFields(InGameEffectData& r, V&& v) {
    v("_flashEffectShaders", r._flashEffectShaders);
    v("_albedoShader", r._albedoShader);
    v("_outlineShader", r._outlineShader);
    v("_hitFlashGradient", r._hitFlashGradient);
    v("_hitFlashDuration", r._hitFlashDuration);
}

struct GeoRegionData {
    std::string GeoCode;
    std::string Name;
};
template <class V>
void VisitFields(GeoRegionData& r, V&& v) {
    v("GeoCode", r.GeoCode);
    v("Name", r.Name);
}
struct GeoRegionsData {
    std::vector<GeoRegionData> Regions;
};
template <class V>
void VisitFields(GeoRegionsData& r, V&& v) {
    v("Regions", r.Regions);
}

struct LanguageData {
    std::string Code;
    std::string Icon;
    std::string Name;
};
template <class V>
void VisitFields(LanguageData& r, V&& v) {
    v("Code", r.Code);
    v("Icon", r.Icon);
    v("Name", r.Name);
}
struct LanguagesData {
    std::vector<LanguageData> Languages;
};
template <class V>
void VisitFields(LanguagesData& r, V&& v) {
    v("Languages", r.Languages);
}

}  // namespace Ruvo::Data
