/*
 * Turns package text into an immutable object that hands out data assets and builds game objects
 * from templates. Parsing settles the outer shape of each entry once and keeps its JSON. Building
 * happens later, on request, either from an inline description or through a template registered
 * with the scene manager.
 */
#include "engine/content/ContentPackage.h"

#include <stdexcept>

#include "engine/content/ObjectBuilder.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace Engine::Content {

using nlohmann::json;

std::shared_ptr<const ContentPackage> ContentPackage::Parse(std::string key, std::string_view text) {
    // The false argument turns parse exceptions off, so bad syntax comes back as a discarded value
    // and gets the same error as a document that isn't an object.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) throw std::runtime_error("package \"" + key + "\" is not a JSON object");
    auto package = std::make_shared<ContentPackage>();
    package->_key = std::move(key);
    if (auto it = doc.find("templates"); it != doc.end()) {
        if (!it->is_object()) throw std::runtime_error("\"templates\" must be an object");
        for (auto& [name, def] : it->items()) {
            bool byName = def.is_object() && def.contains("template") && def["template"].is_string();
            bool byData = def.is_object() && def.contains("object") && def["object"].is_object();
            // Equal flags mean both forms or neither. {"template": 5, "object": {}} passes,
            // because a non-string template does not count as a name.
            if (byName == byData)
                throw std::runtime_error("template \"" + name + "\" needs either a \"template\" name or an \"object\"");
            package->_templates.emplace(name, def);
        }
    }
    if (auto it = doc.find("assets"); it != doc.end()) {
        if (!it->is_object()) throw std::runtime_error("\"assets\" must be an object");
        for (auto& [name, value] : it->items()) package->_assets.emplace(name, value);
    }
    return package;
}

std::vector<std::string> ContentPackage::TemplateNames() const {
    std::vector<std::string> out;
    for (const auto& [name, def] : _templates) out.push_back(name);
    return out;
}

std::vector<std::string> ContentPackage::AssetNames() const {
    std::vector<std::string> out;
    for (const auto& [name, value] : _assets) out.push_back(name);
    return out;
}

// The pointer refers into this package and lasts as long as it does. An asset whose value is JSON
// null still gives a non-null pointer.
const json* ContentPackage::Asset(const std::string& name) const {
    auto it = _assets.find(name);
    return it == _assets.end() ? nullptr : &it->second;
}

GameObject* ContentPackage::Instantiate(const std::string& templateName, GameObject* parent) const {
    auto it = _templates.find(templateName);
    if (it == _templates.end())
        throw std::runtime_error("package \"" + _key + "\" has no template \"" + templateName + "\"");
    const json& def = it->second;
    if (def.contains("object")) return ObjectBuilder::Build(def["object"], parent);
    const std::string registered = def["template"].get<std::string>();
    // Checked at build time and not in Parse, so the named template may be registered after the
    // package was loaded.
    if (!SceneManager::HasTemplate(registered))
        throw std::runtime_error("template \"" + registered + "\" is not registered");
    return SceneManager::Instantiate(registered, parent);
}

}  // namespace Engine::Content
