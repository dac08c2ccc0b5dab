// The characters' skins as content: per skin its pictures (a 128 x 128 round portrait and a
// 64 x 64 round icon, on the skin's colours), its match model, the weapon in its hand and its
// shot's clip, and a template whose skin-assets component names them (and describes the
// models). A partial skin carries only some of them; the game shows the character's own for the
// rest.
#include "content/Art/Skins.h"

#include <array>

#include "content/Art/Canvas.h"
#include "content/Art/Ruvans.h"

namespace Ruvo::Art {
namespace {

using namespace Shapes;
using glm::vec2;
using glm::vec4;

struct SkinLook {
    std::string skinId;
    uint32_t colour;
    uint32_t trim;
    int emblemPoints;
    bool withPortrait;  // false: a partial skin with only its icon
    bool withMatchModel;
    bool withWeapon;
    float shotPitch;  // 0: the skin has no shot clip of its own
};

const std::vector<SkinLook>& Looks() {
    static const std::vector<SkinLook> looks = {
        {"blaze_ember", 0xc8321e, 0xffb347, 5, true, true, true, 1.5f},
        {"blaze_solar", 0xffc21a, 0xff6a00, 8, true, false, false, 0.0f},
        // Its match model only: the weapon in the hand and the sounds are the character's own.
        {"frost_glacier", 0x2f7fd0, 0xe6f6ff, 6, false, true, false, 0.0f},
    };
    return looks;
}

std::string PortraitName(const std::string& skinId) { return "Skins/" + skinId + "/Portrait"; }
std::string IconName(const std::string& skinId) { return "Skins/" + skinId + "/Icon"; }
std::string ModelName(const std::string& skinId) { return "Skins/" + skinId + "/Model"; }
std::string WeaponName(const std::string& skinId) { return "Skins/" + skinId + "/Weapon"; }
std::string ShotName(const std::string& skinId) { return "Skins/" + skinId + "/Shot"; }

std::array<float, 4> Colour(uint32_t rgb) {
    const vec4 c = Rgb(rgb);
    return {c.r, c.g, c.b, c.a};
}

PictureAsset Portrait(const SkinLook& look) {
    constexpr int Size = 128;
    const vec2 centre(64, 64);
    Canvas c(Size, Size);
    const vec4 base = Rgb(look.colour);
    const vec4 trim = Rgb(look.trim);
    c.Fill(Circle(centre, 62), Shade(base, -0.5f));
    c.Fill(Circle(centre, 56), Paints::Radial(vec2(64, 40), 80, Shade(base, 0.35f), Shade(base, -0.15f)));
    // A hooded face with the skin's emblem on the brow.
    const Sdf head = Circle(vec2(64, 78), 28);
    c.Fill(Intersect(Circle(vec2(64, 70), 38), Circle(centre, 56)), Shade(trim, -0.3f));
    c.Fill(head, Paints::Radial(vec2(56, 66), 40, Rgb(0xf9d7b5), Rgb(0xd9a77c)));
    for (float x : {52.0f, 76.0f}) {
        c.Fill(Circle(vec2(x, 80), 5), Rgb(0xffffff));
        c.Fill(Circle(vec2(x + 1, 81), 2.5f), Shade(base, -0.6f));
    }
    c.Fill(Capsule(vec2(57, 94), vec2(71, 94), 2.0f), Rgb(0x7a3b2e));
    c.Fill(Star(vec2(64, 56), look.emblemPoints, 11, 5), trim);
    c.Fill(Outline(Circle(centre, 59), 4), trim);
    return Finish(PortraitName(look.skinId), c, true);
}

PictureAsset Icon(const SkinLook& look) {
    constexpr int Size = 64;
    const vec2 centre(32, 32);
    Canvas c(Size, Size);
    c.Fill(Circle(centre, 30), Shade(Rgb(look.colour), -0.4f));
    c.Fill(Circle(centre, 26), Paints::Radial(vec2(26, 22), 40, Shade(Rgb(look.colour), 0.4f), Rgb(look.colour)));
    c.Fill(Star(centre, look.emblemPoints, 18, 8), Rgb(look.trim));
    c.Fill(Outline(Circle(centre, 28), 2.5f), Rgb(look.trim));
    return Finish(IconName(look.skinId), c, true);
}

}  // namespace

std::vector<ArtPackage> MakeSkinPackages() {
    std::vector<ArtPackage> out;
    for (const SkinLook& look : Looks()) {
        ArtPackage p;
        p.key = "skin_" + look.skinId;
        // Loaded with the rest of the client's art, and found by the skins' content type.
        p.labels = {std::string(SkinLabel), "Client"};
        nlohmann::json component = {{"type", "RuvanSkinAssets"}, {"SkinId", look.skinId}};
        if (look.withPortrait) {
            p.pictures.push_back(Portrait(look));
            component["FullBodyPortrait"] = PortraitName(look.skinId);
            component["AvatarImage"] = PortraitName(look.skinId);
        }
        p.pictures.push_back(Icon(look));
        component["IconImage"] = IconName(look.skinId);
        if (look.withMatchModel) {
            component["MatchRuvan"] = ModelName(look.skinId);
            component["MatchRuvanDescription"] = MatchModelDescription(look.skinId, Colour(look.colour));
        }
        if (look.withWeapon) {
            component["MatchWeapon"] = WeaponName(look.skinId);
            component["MatchWeaponDescription"] = WeaponModelDescription(look.skinId, Colour(look.trim));
        }
        if (look.shotPitch > 0.0f) {
            p.clips.push_back(ShotClip(ShotName(look.skinId), look.shotPitch));
            component["RegularAttackSound"] = ShotName(look.skinId);
            component["SuperAttackSound"] = ShotName(look.skinId);
        }
        p.templates["RuvanSkin/" + look.skinId] = {
            {"object", {{"name", "RuvanSkin " + look.skinId}, {"components", nlohmann::json::array({component})}}}};
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace Ruvo::Art
