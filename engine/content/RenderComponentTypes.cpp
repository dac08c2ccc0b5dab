/*
 * Teaches ComponentTypes to build a "MeshRenderer" from JSON settings. The registered function
 * runs when a description names that type: ReadMesh and ReadColor validate the settings and throw
 * on a bad one, and then the mesh filter, the material and the renderer are put on the object. One
 * entry in the content therefore yields two components.
 */
#include "engine/content/RenderComponentTypes.h"

#include <cmath>
#include <map>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/ComponentTypes.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"

namespace Engine::Content {

namespace {

PrimitiveType ReadMesh(const nlohmann::json& settings) {
    static const std::map<std::string, PrimitiveType> meshes = {{"Cube", PrimitiveType::Cube},
                                                                {"Sphere", PrimitiveType::Sphere},
                                                                {"Cylinder", PrimitiveType::Cylinder},
                                                                {"Quad", PrimitiveType::Quad}};
    auto it = settings.find("mesh");
    if (it == settings.end()) return PrimitiveType::Cube;
    // The type is tested first because get<std::string>() throws a JSON error on a non-string.
    // Names match exactly, so "cube" is refused.
    if (!it->is_string() || !meshes.count(it->get<std::string>()))
        throw std::runtime_error("MeshRenderer: \"mesh\" must be Cube, Sphere, Cylinder or Quad");
    return meshes.at(it->get<std::string>());
}

glm::vec4 ReadColor(const nlohmann::json& settings) {
    auto it = settings.find("color");
    if (it == settings.end()) return glm::vec4(1.0f);
    if (!it->is_array() || it->size() != 4) throw std::runtime_error("MeshRenderer: \"color\" must be four numbers");
    glm::vec4 color;
    for (int i = 0; i < 4; ++i) {
        const auto& n = (*it)[static_cast<size_t>(i)];
        // Also refuses a number too large for a float. Values outside 0..1 pass through unclamped.
        if (!n.is_number() || !std::isfinite(n.get<float>()))
            throw std::runtime_error("MeshRenderer: \"color\" must be four numbers");
        color[i] = n.get<float>();
    }
    return color;
}

}  // namespace

void RegisterRenderComponentTypes() {
    ComponentTypes::Register("MeshRenderer", [](GameObject& object, const nlohmann::json& settings) {
        // Read first: a broken description adds nothing.
        const PrimitiveType mesh = ReadMesh(settings);
        const glm::vec4 color = ReadColor(settings);
        object.AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Primitive(mesh));
        // Each object gets its own Create call and a material carrying its name, so the colour is
        // set per object and not on a shared material.
        auto material = Material::Create(object.Name(), "Standard");
        material->SetColor("_Color", color);
        object.AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
    });
}

}  // namespace Engine::Content
