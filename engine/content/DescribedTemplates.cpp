/*
 * Registers JSON object descriptions as scene manager templates that ObjectBuilder builds on
 * demand.
 */
#include "engine/content/DescribedTemplates.h"

#include <stdexcept>

#include "engine/content/ObjectBuilder.h"
#include "engine/core/Scene.h"

namespace Engine::Content {

void RegisterDescribedTemplate(const std::string& name, nlohmann::json description) {
    if (name.empty()) throw std::runtime_error("a described template needs a name");
    if (!description.is_object()) throw std::runtime_error("the description of template \"" + name + "\" is not an object");
    // The closure owns the description and can build from it repeatedly. Only its outer type was
    // checked above; BuildInto reads the contents.
    SceneManager::RegisterTemplate(name, [description = std::move(description)](GameObject& root) {
        ObjectBuilder::BuildInto(root, description);
    });
}

}  // namespace Engine::Content
