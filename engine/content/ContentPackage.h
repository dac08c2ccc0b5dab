#pragma once
// A downloaded content package: named templates and named data assets, as a JSON document:
//
//   { "templates": {
//       "Alpha":  { "object": { "name": "Alpha", "components": [ ... ] } },
//       "Legacy": { "template": "RegisteredTemplateName" } },
//     "assets": { "AlphaStats": { "speed": 4.5 } } }
//
// A template is either an object description (see ObjectBuilder.h) or the name of a template
// registered with SceneManager::RegisterTemplate. Assets are any JSON value.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine {
class GameObject;
}

namespace Engine::Content {

class ContentPackage {
public:
    // Throws std::runtime_error when the text is not a package document.
    static std::shared_ptr<const ContentPackage> Parse(std::string key, std::string_view json);

    const std::string& Key() const { return _key; }
    std::vector<std::string> TemplateNames() const;
    std::vector<std::string> AssetNames() const;
    bool HasTemplate(const std::string& name) const { return _templates.count(name) > 0; }
    // The asset, or null when the package has none of that name.
    const nlohmann::json* Asset(const std::string& name) const;

    // Builds the template under `parent` (the active scene when null). Throws
    // std::runtime_error for an unknown template or a broken description; nothing is left
    // behind then.
    GameObject* Instantiate(const std::string& templateName, GameObject* parent = nullptr) const;

private:
    std::string _key;
    std::map<std::string, nlohmann::json> _templates;
    std::map<std::string, nlohmann::json> _assets;
};

}  // namespace Engine::Content
