/*
 * Registers a builder that adds a CharacterModel to the object and ignores the JSON it is handed,
 * so settings written beside the type change nothing here.
 */
#include "meta/account/CharacterModelContent.h"

#include <nlohmann/json.hpp>

#include "engine/content/ComponentTypes.h"
#include "meta/account/CharacterModel.h"

namespace Ruvo::Account {

void RegisterCharacterModelComponent() {
    Engine::Content::ComponentTypes::Register(CharacterModelComponentType,
                                              [](Engine::GameObject& object, const nlohmann::json&) {
                                                  object.AddComponent<CharacterModel>();
                                              });
}

}  // namespace Ruvo::Account
