/*
 * Builds the set of flash shader names from the loaded list on request and keeps it.
 */
#include "match/core/data/ContentAssets.h"

namespace Ruvo::Data {

const std::set<std::string>& InGameEffectData::GetShaderNames() {
    if (_shaderInstanceIDs.empty())
        _shaderInstanceIDs = std::set<std::string>(_flashEffectShaders.begin(), _flashEffectShaders.end());
    return _shaderInstanceIDs;
}

}  // namespace Ruvo::Data
