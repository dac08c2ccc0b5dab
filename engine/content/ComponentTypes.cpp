/*
 * Maps type names to builder functions in one process-wide table, which Build consults to add a
 * component to an object.
 */
#include "engine/content/ComponentTypes.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <unordered_map>

namespace Engine::Content {
namespace {

std::unordered_map<std::string, ComponentBuilder>& Builders() {
    // Created on first use, so code registering from a static initialiser in another file still
    // finds a constructed map.
    static std::unordered_map<std::string, ComponentBuilder> builders;
    return builders;
}

}  // namespace

void ComponentTypes::Register(const std::string& typeName, ComponentBuilder builder) {
    Builders()[typeName] = std::move(builder);
}

bool ComponentTypes::Has(const std::string& typeName) { return Builders().count(typeName) > 0; }

void ComponentTypes::Build(const std::string& typeName, GameObject& object, const nlohmann::json& settings) {
    auto it = Builders().find(typeName);
    if (it == Builders().end()) throw std::runtime_error("unknown component type \"" + typeName + "\"");
    // Calling the stored function directly would be unsafe if it replaced its own entry or cleared
    // the table, destroying itself while running; the copy outlives both.
    ComponentBuilder builder = it->second;  // a builder may register others
    builder(object, settings);
}

void ComponentTypes::Clear() { Builders().clear(); }

}  // namespace Engine::Content
