/*
 * Gathers the drawn pictures, the sound clips and the content templates into packages and
 * serialises them as JSON. MakePackages fixes the order; ContentFiles walks its input in order,
 * checks each package, turns it into a document and records that document's size and SHA-256 in a
 * catalogue entry. Both are taken from the very string that is stored, so nothing may alter a
 * document once its entry is built. A refused package throws, and then no files are returned at
 * all.
 */
#include "content/Art/Packages.h"

#include <nlohmann/json.hpp>

#include <set>
#include <stdexcept>

#include "content/Art/Ruvans.h"
#include "content/Art/Skins.h"

#include "engine/content/Sha256.h"
#include "engine/core/Base64.h"

namespace Ruvo::Art {
namespace {

using nlohmann::json;

std::string Base64Of(const std::vector<uint8_t>& bytes) {
    return Engine::Base64::Encode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Every package carries "Client" beside its own labels: the client loads all of its art at once.
ArtPackage Package(std::string key, std::string label) {
    ArtPackage p;
    p.key = std::move(key);
    p.labels = {std::move(label), "Client"};
    return p;
}

}  // namespace

bool CarriesContentTypeLabel(const ArtPackage& package) {
    static const std::set<std::string> labels = {"Ruvan", "Weapon", "RuvanSkin"};
    for (const auto& label : package.labels)
        if (labels.count(label)) return true;
    return false;
}

void CheckContentTypePackage(const ArtPackage& package) {
    // Packages without such a label pass unchecked, whatever templates they hold.
    if (!CarriesContentTypeLabel(package)) return;
    if (package.templates.empty())
        throw std::runtime_error("package \"" + package.key + "\" carries a content type's label but no template");
    // The order of the tests matters: `contains` has to succeed before the const `[]`, which must
    // not be used with a missing key. With the size fixed at 1, "object" is the sole key.
    for (const auto& [name, description] : package.templates)
        if (!description.is_object() || description.size() != 1 || !description.contains("object") ||
            !description["object"].is_object())
            throw std::runtime_error("template \"" + name + "\" of package \"" + package.key +
                                     "\" is not an object description");
}

std::vector<ArtPackage> MakePackages() {
    std::vector<ArtPackage> out;
    out.push_back(Package("icons", "Icons"));
    out.back().pictures = DrawIcons();
    out.push_back(Package("portraits", "Portraits"));
    out.back().pictures = DrawPortraits();
    out.push_back(Package("controls", "Controls"));
    out.back().pictures = DrawControls();
    out.push_back(Package("sounds", "Sounds"));
    out.back().clips = MakeClips();
    for (auto& skin : MakeSkinPackages()) out.push_back(std::move(skin));
    for (auto& ruvan : MakeRuvanPackages()) out.push_back(std::move(ruvan));
    for (auto& weapon : MakeWeaponPackages()) out.push_back(std::move(weapon));
    return out;
}

std::string PackageDocument(const ArtPackage& package) {
    json assets = json::object();
    for (const auto& picture : package.pictures) {
        json asset = {{"kind", "picture"}, {"data", Base64Of(picture.png)}};
        // A border of four zeros means the picture is not sliced, and the key is left out. A
        // button made with (24, 28, 24, 24) gets "border": [24, 28, 24, 24].
        if (picture.border != glm::ivec4(0))
            asset["border"] = {picture.border.x, picture.border.y, picture.border.z, picture.border.w};
        // The name is the key, so names must be unique within a package, across pictures and clips
        // alike: a later asset would replace an earlier one.
        assets[picture.name] = std::move(asset);
    }
    for (const auto& clip : package.clips) assets[clip.name] = {{"kind", "clip"}, {"data", Base64Of(clip.bytes)}};
    json document = {{"assets", std::move(assets)}};
    if (!package.templates.empty()) document["templates"] = package.templates;
    return document.dump();
}

std::map<std::string, std::string> ContentFiles(const std::vector<ArtPackage>& packages) {
    std::map<std::string, std::string> files;
    json entries = json::array();
    for (const auto& package : packages) {
        CheckContentTypePackage(package);
        std::string document = PackageDocument(package);
        // A content type's package lists only its templates: its pictures and clips are their
        // media, registered as the package loads, never locations of their own.
        json names = json::array();
        if (!CarriesContentTypeLabel(package)) {
            for (const auto& picture : package.pictures) names.push_back(picture.name);
            for (const auto& clip : package.clips) names.push_back(clip.name);
        }
        json templates = json::array();
        for (const auto& [name, description] : package.templates) templates.push_back(name);
        // Takes the size and hash while `document` still holds its text; the move into `files` has
        // to stay after this.
        json entry = {{"key", package.key},
                      {"labels", package.labels},
                      {"size", document.size()},
                      {"sha256", Engine::Content::Sha256Hex(document)},
                      {"assets", std::move(names)}};
        if (!templates.empty()) entry["templates"] = std::move(templates);
        entries.push_back(std::move(entry));
        // Keys name the files, so they must differ from each other and from "catalog", whose file
        // is written last and would replace such a package.
        files[package.key + ".json"] = std::move(document);
    }
    files["catalog.json"] = json{{"packages", std::move(entries)}}.dump(2) + "\n";
    return files;
}

}  // namespace Ruvo::Art
