/*
 * Builds materials, either new or as a copy that is constructed afresh and then filled.
 */
#include "engine/render/Material.h"

namespace Engine {

std::shared_ptr<Material> Material::Create(std::string name, std::string shaderName) {
    return std::make_shared<Material>(std::move(name), std::move(shaderName));
}

std::shared_ptr<Material> Material::Copy(const Material& source) {
    auto copy = std::make_shared<Material>(source._name + " (Instance)", source._shaderName);
    // Assigns the property base alone, since Material itself cannot be assigned; a field added to
    // Material has to be copied here by hand.
    static_cast<ShaderProperties&>(*copy) = static_cast<const ShaderProperties&>(source);
    copy->_renderQueue = source._renderQueue;
    return copy;
}

}  // namespace Engine
