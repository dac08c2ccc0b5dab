/*
 * Turns the settings of a skin's content component into asset names and installs the builder that
 * puts them on a game object. Two tables drive it: one maps setting keys to string members, the
 * other pairs a description key with the name it belongs to. The builder reads and checks the
 * settings first, then registers described templates, and attaches the component last, so settings
 * that fail a check leave nothing behind.
 */
#include "meta/account/RuvanSkinAssetsContent.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/ComponentTypes.h"
#include "engine/content/DescribedTemplates.h"
#include "engine/core/Scene.h"

namespace Ruvo::Account {

namespace {

// The pointer to member lets one loop fill all the listed names, so a further public text field
// needs only a row in the table below.
struct Field {
    const char* key;
    std::string RuvanSkinAssetNames::*member;
};

const std::vector<Field>& Fields() {
    using A = RuvanSkinAssetNames;
    static const std::vector<Field> fields = {
        {"SkinId", &A::SkinId},
        {"LobbyRuvan", &A::LobbyRuvan},
        {"MatchRuvan", &A::MatchRuvan},
        {"MatchWeapon", &A::MatchWeapon},
        {"FullBodyPortrait", &A::FullBodyPortrait},
        {"FullModelPreview", &A::FullModelPreview},
        {"AvatarImage", &A::AvatarImage},
        {"IconImage", &A::IconImage},
        {"RegularAttackFriendlyEffect", &A::RegularAttackFriendlyEffect},
        {"RegularAttackHostileEffect", &A::RegularAttackHostileEffect},
        {"SuperAttackFriendlyEffect", &A::SuperAttackFriendlyEffect},
        {"SuperAttackHostileEffect", &A::SuperAttackHostileEffect},
        {"RegularAttackBounceFriendlyEffect", &A::RegularAttackBounceFriendlyEffect},
        {"RegularAttackBounceHostileEffect", &A::RegularAttackBounceHostileEffect},
        {"SuperAttackBounceFriendlyEffect", &A::SuperAttackBounceFriendlyEffect},
        {"SuperAttackBounceHostileEffect", &A::SuperAttackBounceHostileEffect},
        {"RegularAttackSound", &A::RegularAttackSound},
        {"SuperAttackSound", &A::SuperAttackSound},
        {"AttackHitWallSound", &A::AttackHitWallSound},
        {"RegularBounceSfx", &A::RegularBounceSfx},
        {"SuperBounceSfx", &A::SuperBounceSfx},
        {"ReloadSound", &A::ReloadSound},
        {"EmptyClipSound", &A::EmptyClipSound},
    };
    return fields;
}

// A missing key gives an empty string, but a key that is present with another type, null included,
// throws.
std::string Text(const nlohmann::json& settings, const char* key) {
    const auto it = settings.find(key);
    if (it == settings.end()) return {};
    if (!it->is_string()) throw std::runtime_error(std::string("RuvanSkinAssets: \"") + key + "\" is not text");
    return it->get<std::string>();
}

// The match model and weapon a skin may describe beside naming them.
struct DescribedModel {
    const char* descriptionKey;
    const char* nameKey;
    std::string RuvanSkinAssetNames::*member;
};

const std::vector<DescribedModel>& DescribedModels() {
    using A = RuvanSkinAssetNames;
    static const std::vector<DescribedModel> models = {
        {MatchRuvanDescriptionField, "MatchRuvan", &A::MatchRuvan},
        {MatchWeaponDescriptionField, "MatchWeapon", &A::MatchWeapon},
    };
    return models;
}

}  // namespace

RuvanSkinAssetNames RuvanSkinAssetNamesFromSettings(const nlohmann::json& settings) {
    if (!settings.is_object()) throw std::runtime_error("RuvanSkinAssets: the settings are not an object");
    RuvanSkinAssetNames names;
    for (const Field& field : Fields()) names.*field.member = Text(settings, field.key);
    // Kept out of the table because its member is private. When left empty, the getter falls back
    // to AttackHitWallSound.
    names.SetSuperAttackHitWallSound(Text(settings, "SuperAttackHitWallSound"));
    // An empty "SkinId" text fails just like a missing one, since both arrive here as an empty
    // string.
    if (names.SkinId.empty()) throw std::runtime_error("RuvanSkinAssets: no \"SkinId\"");
    return names;
}

void RegisterRuvanSkinAssetsComponent() {
    Engine::Content::ComponentTypes::Register(
        RuvanSkinAssetsComponentType, [](Engine::GameObject& object, const nlohmann::json& settings) {
            // Read first: a broken description adds nothing.
            RuvanSkinAssetNames names = RuvanSkinAssetNamesFromSettings(settings);
            // Both models are checked before either is registered: a good match model next to a
            // weapon description without a name registers neither.
            for (const DescribedModel& model : DescribedModels()) {
                const auto description = settings.find(model.descriptionKey);
                if (description == settings.end()) continue;
                if ((names.*model.member).empty())
                    throw std::runtime_error(std::string("RuvanSkinAssets: \"") + model.descriptionKey +
                                             "\" without a \"" + model.nameKey + "\" name");
                if (!description->is_object())
                    throw std::runtime_error(std::string("RuvanSkinAssets: \"") + model.descriptionKey +
                                             "\" is not an object description");
            }
            for (const DescribedModel& model : DescribedModels()) {
                const auto description = settings.find(model.descriptionKey);
                // An existing template of that name wins and the description is ignored, so
                // building the same content again does not register it twice.
                if (description != settings.end() && !Engine::SceneManager::HasTemplate(names.*model.member))
                    Engine::Content::RegisterDescribedTemplate(names.*model.member, *description);
            }
            // This comes last because it moves the names away, and the loop above still needs
            // them.
            object.AddComponent<RuvanSkinAssets>()->Assets = std::move(names);
        });
}

}  // namespace Ruvo::Account
