// The characters' and weapons' content templates. A character's template names its portrait
// (drawn into the portraits package) as its full-body, avatar and icon picture and describes its
// match model; a weapon's describes the model in the hand and names the shot, reload and hit
// sounds of the sounds package.
#include "content/Art/Ruvans.h"

#include <array>
#include <map>

namespace Ruvo::Art {

namespace {

using nlohmann::json;

ArtPackage TemplatePackage(const std::string& key, const char* label, const std::string& templateName, json component) {
    ArtPackage p;
    p.key = key;
    // Just the content type's label: "Client", which Package() adds to the art packages, is not
    // set here.
    p.labels = {label};
    // json::array is spelled out because nlohmann reads a brace list of string-keyed pairs as an
    // object; "components" has to be a list even with one entry.
    p.templates[templateName] = {{"object", {{"name", templateName}, {"components", json::array({std::move(component)})}}}};
    return p;
}

}  // namespace

// The one list that both the character and the weapon packages are made from, in this order. A new
// id also needs a colour in MakeRuvanPackages and a portrait drawn under "Portraits/" plus the id.
// The list is built on first use and lives until the program ends, so the reference stays valid.
const std::vector<std::string>& RosterIds() {
    static const std::vector<std::string> ids = {"blaze", "frost", "thorn", "volt", "rook"};
    return ids;
}

// The result is the description itself, without the "object" wrapper that a template has, because
// it is nested as a field of the loader component. Only the body takes the character's colour; the
// head has the same skin tone for all.
json MatchModelDescription(const std::string& label, const std::array<float, 4>& colour) {
    const json body = {{"name", "Body"},
                       {"position", {0.0f, 0.55f, 0.0f}},
                       {"scale", {0.8f, 1.1f, 0.8f}},
                       {"components", json::array({{{"type", "MeshRenderer"}, {"mesh", "Cylinder"}, {"color", colour}}})}};
    const json head = {{"name", "Head"},
                       {"position", {0.0f, 1.35f, 0.0f}},
                       {"scale", {0.55f, 0.55f, 0.55f}},
                       {"components", json::array({{{"type", "MeshRenderer"}, {"mesh", "Sphere"}, {"color", {1.0f, 0.85f, 0.7f, 1.0f}}}})}};
    return {{"name", "Model " + label}, {"components", json::array({{{"type", "CharacterModel"}}})},
            {"children", json::array({body, head})}};
}

// Built like the character's model but with a single child, a bar offset to the side and stretched
// along z. `label` goes into the name alone and does not change the shape.
json WeaponModelDescription(const std::string& label, const std::array<float, 4>& colour) {
    const json barrel = {{"name", "Barrel"},
                         {"position", {0.45f, 0.8f, 0.35f}},
                         {"scale", {0.16f, 0.16f, 0.7f}},
                         {"components", json::array({{{"type", "MeshRenderer"}, {"mesh", "Cube"}, {"color", colour}}})}};
    return {{"name", "Weapon " + label}, {"components", json::array({{{"type", "WeaponModel"}}})},
            {"children", json::array({barrel})}};
}

std::string WeaponModelName(const std::string& ruvanId) { return "Models/Weapons/" + ruvanId; }

std::vector<ArtPackage> MakeRuvanPackages() {
    // The characters' colours, as their portraits have them.
    const std::map<std::string, std::array<float, 4>> colours = {
        {"blaze", {1.0f, 0.42f, 0.0f, 1.0f}}, {"frost", {0.43f, 0.78f, 1.0f, 1.0f}},
        {"thorn", {0.25f, 0.68f, 0.29f, 1.0f}}, {"volt", {0.61f, 0.89f, 0.18f, 1.0f}},
        {"rook", {0.55f, 0.43f, 0.39f, 1.0f}}};
    std::vector<ArtPackage> out;
    // For "blaze" this makes the package "ruvan_blaze" with the template "Ruvan/blaze". The
    // colours are the portraits' hex values divided by 255 and rounded: 0xff6a00 has 106 for
    // green, which gives 0.42. An id without a colour makes `at` throw std::out_of_range.
    for (const std::string& id : RosterIds()) {
        const std::string portrait = "Portraits/" + id;
        // The package holds no picture of its own, just the portrait's name three times, so the
        // name must match the one DrawPortraits gives it.
        out.push_back(TemplatePackage("ruvan_" + id, RuvanLabel, "Ruvan/" + id,
                                      {{"type", "RuvanDataLoader"},
                                       {"_id", id},
                                       {"FullBodyPortrait", portrait},
                                       {"AvatarImage", portrait},
                                       {"IconImage", portrait},
                                       {"CharacterModel", "Models/" + id},
                                       {"CharacterModelDescription", MatchModelDescription(id, colours.at(id))}}));
    }
    return out;
}

std::vector<ArtPackage> MakeWeaponPackages() {
    std::vector<ArtPackage> out;
    for (const std::string& id : RosterIds()) {
        // The weapons differ in id and names alone: all share one dark grey bar and the same
        // sounds, with the super shot using the regular shot's clips. As with the portraits, the
        // sounds are referred to by name and not carried along.
        out.push_back(TemplatePackage("weapon_" + id, WeaponLabel, "Weapon/" + id,
                                      {{"type", "WeaponDataLoader"},
                                       {"_ruvanId", id},
                                       {"_model", WeaponModelName(id)},
                                       {"WeaponModelDescription", WeaponModelDescription(id, {0.25f, 0.25f, 0.28f, 1.0f})},
                                       {"_regularShotSfx", "Sounds/Shot"},
                                       {"_superShotSfx", "Sounds/Shot"},
                                       {"_reloadSfx", "Sounds/Reload"},
                                       {"_onHitWallSfx", "Sounds/Hit"},
                                       {"_onSuperShotHitWallSfx", "Sounds/Hit"}}));
    }
    return out;
}

}  // namespace Ruvo::Art
