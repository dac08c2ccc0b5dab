// The characters' and weapons' content templates. A character's template names its portrait
// (drawn into the portraits package) as its full-body, avatar and icon picture; a weapon's names
// the shot, reload and hit sounds of the sounds package.
#include "content/Art/Ruvans.h"

namespace Ruvo::Art {

namespace {

using nlohmann::json;

ArtPackage TemplatePackage(const std::string& key, const char* label, const std::string& templateName, json component) {
    ArtPackage p;
    p.key = key;
    p.labels = {label};
    p.templates[templateName] = {{"object", {{"name", templateName}, {"components", json::array({std::move(component)})}}}};
    return p;
}

}  // namespace

const std::vector<std::string>& RosterIds() {
    static const std::vector<std::string> ids = {"blaze", "frost", "thorn", "volt", "rook"};
    return ids;
}

std::vector<ArtPackage> MakeRuvanPackages() {
    std::vector<ArtPackage> out;
    for (const std::string& id : RosterIds()) {
        const std::string portrait = "Portraits/" + id;
        out.push_back(TemplatePackage("ruvan_" + id, RuvanLabel, "Ruvan/" + id,
                                      {{"type", "RuvanDataLoader"},
                                       {"_id", id},
                                       {"FullBodyPortrait", portrait},
                                       {"AvatarImage", portrait},
                                       {"IconImage", portrait}}));
    }
    return out;
}

std::vector<ArtPackage> MakeWeaponPackages() {
    std::vector<ArtPackage> out;
    for (const std::string& id : RosterIds()) {
        out.push_back(TemplatePackage("weapon_" + id, WeaponLabel, "Weapon/" + id,
                                      {{"type", "WeaponDataLoader"},
                                       {"_ruvanId", id},
                                       {"_regularShotSfx", "Sounds/Shot"},
                                       {"_superShotSfx", "Sounds/Shot"},
                                       {"_reloadSfx", "Sounds/Reload"},
                                       {"_onHitWallSfx", "Sounds/Hit"},
                                       {"_onSuperShotHitWallSfx", "Sounds/Hit"}}));
    }
    return out;
}

}  // namespace Ruvo::Art
