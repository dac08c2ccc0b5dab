/*
 * Turns a parsed JSON tree into a tree of GameObjects by recursive descent. Build creates the
 * root, switches it off and hands it to a Builder, whose Fill sets the tag and transform, then
 * adds the components, then creates the children and calls itself for each. One Builder serves a
 * whole build, so its count covers the entire tree. Faults travel as exceptions: Build catches
 * them only to destroy the root, while BuildInto lets them pass.
 */
#include "engine/content/ObjectBuilder.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/content/ComponentTypes.h"
#include "engine/core/Object.h"

namespace Engine::Content {
namespace {

using nlohmann::json;

glm::vec3 ReadVec3(const json& desc, const char* member, glm::vec3 fallback) {
    auto it = desc.find(member);
    if (it == desc.end()) return fallback;
    if (!it->is_array() || it->size() != 3) throw std::runtime_error(std::string("\"") + member + "\" must be three numbers");
    glm::vec3 v;
    for (int i = 0; i < 3; ++i) {
        const json& n = (*it)[static_cast<size_t>(i)];
        if (!n.is_number()) throw std::runtime_error(std::string("\"") + member + "\" must be three numbers");
        v[i] = n.get<float>();
        // A JSON number beyond the range of float, such as 1e300, arrives here as infinity and
        // must not reach the transform.
        if (!std::isfinite(v[i])) throw std::runtime_error(std::string("\"") + member + "\" must be finite");
    }
    return v;
}

std::string ReadString(const json& desc, const char* member, const std::string& fallback) {
    auto it = desc.find(member);
    if (it == desc.end()) return fallback;
    if (!it->is_string()) throw std::runtime_error(std::string("\"") + member + "\" must be a string");
    return it->get<std::string>();
}

struct Builder {
    // Objects filled so far, the root included: 4096 pass and the next one throws.
    int objects = 0;

    // Fills `object` (already created, inactive when it is the root) from `desc`.
    void Fill(GameObject& object, const json& desc, int depth) {
        if (!desc.is_object()) throw std::runtime_error("an object description must be a JSON object");
        // The root has depth 0, so with MaxDepth 32 a chain of 33 nested objects is accepted and a
        // 34th throws. This also bounds the recursion.
        if (depth > ObjectBuilder::MaxDepth) throw std::runtime_error("object descriptions nest too deep");
        if (++objects > ObjectBuilder::MaxObjects) throw std::runtime_error("too many objects in one description");
        // Absent members still write their defaults, so filling an existing root without "tag" or
        // "position" resets those on it.
        object.SetTag(ReadString(desc, "tag", ""));
        Transform& t = object.GetTransform();
        t.SetLocalPosition(ReadVec3(desc, "position", glm::vec3(0.0f)));
        t.SetLocalEulerAngles(ReadVec3(desc, "rotation", glm::vec3(0.0f)));
        t.SetLocalScale(ReadVec3(desc, "scale", glm::vec3(1.0f)));
        if (auto it = desc.find("components"); it != desc.end()) {
            if (!it->is_array()) throw std::runtime_error("\"components\" must be a list");
            for (const auto& c : *it) {
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                    throw std::runtime_error("a component needs a \"type\"");
                // The whole entry is passed on, so a component's settings sit beside its "type".
                ComponentTypes::Build(c["type"].get<std::string>(), object, c);
            }
        }
        if (auto it = desc.find("children"); it != desc.end()) {
            if (!it->is_array()) throw std::runtime_error("\"children\" must be a list");
            for (const auto& childDesc : *it) {
                // Tested before Create, so no object is made for an entry that is not a
                // description.
                if (!childDesc.is_object()) throw std::runtime_error("an object description must be a JSON object");
                GameObject* child = GameObject::Create(ReadString(childDesc, "name", "GameObject"), &object);
                child->SetActive(ReadActive(childDesc));
                Fill(*child, childDesc, depth + 1);
            }
        }
    }

    static bool ReadActive(const json& desc) {
        auto it = desc.find("active");
        if (it == desc.end()) return true;
        if (!it->is_boolean()) throw std::runtime_error("\"active\" must be true or false");
        return it->get<bool>();
    }
};

}  // namespace

GameObject* ObjectBuilder::Build(const json& description, GameObject* parent) {
    if (!description.is_object()) throw std::runtime_error("an object description must be a JSON object");
    // The name is read before the root exists, so a bad "name" throws with nothing to clean up.
    GameObject* root = GameObject::Create(ReadString(description, "name", "GameObject"), parent);
    root->SetActive(false);
    try {
        Builder builder;
        // Read inside the try, so a bad "active" also destroys the root, but applied only once the
        // tree is complete.
        bool active = Builder::ReadActive(description);
        builder.Fill(*root, description, 0);
        root->SetActive(active);
    } catch (...) {
        DestroyImmediate(root);
        throw;
    }
    return root;
}

void ObjectBuilder::BuildInto(GameObject& root, const json& description) {
    Builder builder;
    builder.Fill(root, description, 0);
}

}  // namespace Engine::Content
