/*
 * Reads the built content packages back from disk and checks them against the generator's
 * description, the game's own content files and a fresh run of the generator. Pictures and clips
 * are decoded with SDL_image, SDL and vorbisfile, so their data must be readable by ordinary
 * decoders and not merely match what the generator claims. The names the game needs are gathered
 * from its match types, roster and weapon tables. The last tests cover the rules for content type
 * packages, repeatable output and the generator program, which writes to a temporary folder.
 */
#include "content/Art/Packages.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/content/ContentCatalog.h"
#include "engine/content/ContentKey.h"
#include "engine/content/ContentPackage.h"
#include "engine/content/Sha256.h"
#include "engine/core/Base64.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Ruvo::Art::ArtPackage;
using Ruvo::Art::ClipFormat;

// Both folders come from macros that the build has to define. The tests read from them and do
// their writing in a temporary folder.
const fs::path Built = RUVO_CONTENT_PACKAGES_DIR;
const fs::path Source = RUVO_SOURCE_DIR;

std::string Read(const fs::path& path) { return Engine::Testing::ReadBytes(path.string()); }

// The generator's own description of what it made (names, sizes, lengths); the bytes the
// tests check are the built files'.
const std::vector<ArtPackage>& Described() {
    // Made on the first call and shared by the tests after that. The test for repeatable output
    // calls MakePackages itself, since it needs separate runs.
    static const std::vector<ArtPackage> packages = Ruvo::Art::MakePackages();
    return packages;
}

// Every asset of the built packages: name -> its JSON entry.
std::map<std::string, json> BuiltAssets() {
    std::map<std::string, json> out;
    for (const auto& package : Described()) {
        const json doc = json::parse(Read(Built / (package.key + ".json")));
        // If two packages hold an asset of the same name, the one from the later package replaces
        // the earlier one.
        for (const auto& [name, asset] : doc.at("assets").items()) out[name] = asset;
    }
    return out;
}

// Data that is not valid base64 comes back as an empty string, the same as empty data, so callers
// check for empty. An asset without a "data" field throws.
std::string DataOf(const json& asset) {
    auto bytes = Engine::Base64::Decode(asset.at("data").get<std::string>());
    return bytes ? *bytes : std::string();
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Returns null when the bytes are not a readable PNG. The converted surface is a new one, so the
// loaded one may be freed on return.
Surface DecodePicture(const std::string& bytes) {
    // SDL reads straight from this memory without a copy, so the string has to outlive the load.
    // The 1 in the next call makes SDL_image close the stream, also on failure.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    Surface loaded(IMG_LoadTyped_RW(rw, 1, "PNG"));
    if (!loaded) return nullptr;
    // RGBA32 means the byte order R, G, B, A on any machine, which AlphaAt depends on when it
    // reads the fourth byte.
    return Surface(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

uint8_t AlphaAt(const SDL_Surface* s, int x, int y) {
    // pitch is the length of a row in bytes and may be more than four times the width, so rows
    // must be stepped by it.
    return static_cast<const uint8_t*>(s->pixels)[y * s->pitch + x * 4 + 3];
}

// The decoded samples of a clip file, with its rate and channels; empty when it does not decode.
struct Decoded {
    std::vector<int16_t> samples;
    int rate = 0;
    int channels = 0;
};

// Accepts 16-bit little-endian samples. A file in another format leaves the result empty, which
// the caller sees as a failure to decode.
Decoded DecodeWav(const std::string& bytes) {
    Decoded out;
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) return out;
    if (spec.format == AUDIO_S16LSB) {
        // length counts bytes and a sample takes two: 2000 bytes make 1000 samples.
        out.samples.resize(length / 2);
        std::memcpy(out.samples.data(), buffer, out.samples.size() * 2);
        out.rate = spec.freq;
        out.channels = spec.channels;
    }
    // SDL allocated the buffer, so it is released here whether or not the format was accepted.
    SDL_FreeWAV(buffer);
    return out;
}

// A read position over a string it does not own. The string must stay alive while the decoder
// reads.
struct MemoryFile {
    const std::string* bytes;
    size_t at = 0;
};

Decoded DecodeOgg(const std::string& bytes) {
    Decoded out;
    MemoryFile file{&bytes};
    // The seek, tell and close callbacks stay null, so vorbisfile treats the source as a stream it
    // cannot seek in and reads it from front to back.
    ov_callbacks io{};
    io.read_func = [](void* ptr, size_t size, size_t n, void* source) -> size_t {
        auto* f = static_cast<MemoryFile*>(source);
        // Cut to what is left, so the copy never runs past the string. At the end this gives 0,
        // which vorbisfile takes as the end of the file.
        const size_t count = std::min(size * n, f->bytes->size() - f->at);
        std::memcpy(ptr, f->bytes->data() + f->at, count);
        f->at += count;
        // Like fread, the result counts whole items and not bytes. The test for zero avoids a
        // division by zero.
        return size ? count / size : 0;
    };
    OggVorbis_File vf;
    // After a failed open there is nothing for ov_clear to release, so returning the empty result
    // is enough.
    if (ov_open_callbacks(&file, &vf, nullptr, 0, io) != 0) return out;
    const vorbis_info* info = ov_info(&vf, -1);
    out.rate = int(info->rate);
    out.channels = info->channels;
    char buffer[4096];
    int section = 0;
    long got = 0;
    // The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples. One call may fill just
    // part of the buffer, so the loop goes on until it gets 0 for the end or a negative error
    // code.
    while ((got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section)) > 0) {
        const size_t had = out.samples.size();
        out.samples.resize(had + size_t(got) / 2);
        std::memcpy(out.samples.data() + had, buffer, size_t(got));
    }
    ov_clear(&vf);
    // A stream that breaks off with an error counts as not decoded, so the samples read before the
    // error are dropped.
    if (got < 0) out.samples.clear();
    return out;
}

TEST(ArtPackages, TheBuiltCatalogueListsEveryPackageWithItsSizeHashAndAssets) {
    const std::string text = Read(Built / "catalog.json");
    ASSERT_FALSE(text.empty()) << "no catalogue in " << Built;
    const auto catalog = Engine::Content::ContentCatalog::Parse(text);
    // Nothing may have been skipped as malformed.
    ASSERT_EQ(catalog.Entries().size(), json::parse(text).at("packages").size());
    ASSERT_EQ(catalog.Entries().size(), Described().size());
    // The catalogue's own size counts towards the limit checked at the end, 2 * 1024 * 1024 =
    // 2097152 bytes for everything together.
    uint64_t total = text.size();
    for (const auto& entry : catalog.Entries()) {
        SCOPED_TRACE(entry.key);
        const std::string bytes = Read(Built / (entry.key + ".json"));
        EXPECT_EQ(entry.size, bytes.size());
        EXPECT_EQ(entry.sha256, Engine::Content::Sha256Hex(bytes));
        // The client's art, or a downloadable content type the content loader asks for.
        const bool contentType = entry.HasLabel("Ruvan") || entry.HasLabel("Weapon") || entry.HasLabel("RuvanSkin");
        EXPECT_TRUE(entry.HasLabel("Client") || contentType);
        total += bytes.size();
        const auto package = Engine::Content::ContentPackage::Parse(entry.key, bytes);
        // Sorted copies are compared, so the order in which the catalogue lists names does not
        // matter.
        std::vector<std::string> listed = entry.assets;
        std::sort(listed.begin(), listed.end());
        std::vector<std::string> listedTemplates = entry.templates;
        std::sort(listedTemplates.begin(), listedTemplates.end());
        EXPECT_EQ(listedTemplates, package->TemplateNames());
        if (contentType) {
            // The loader instantiates every location of these labels: templates only.
            EXPECT_TRUE(entry.assets.empty());
            EXPECT_FALSE(entry.templates.empty());
        } else {
            EXPECT_EQ(listed, package->AssetNames());  // AssetNames is sorted
        }
        for (const auto& name : entry.assets) {
            // Asset names become content paths the pictures and clips are found by.
            EXPECT_TRUE(Engine::Content::IsSafeResourcePath(name)) << name;
            const json* asset = package->Asset(name);
            // Has to stop the test, because the lines below dereference the pointer.
            ASSERT_NE(asset, nullptr) << name;
            // A missing "kind" reads as an empty string here and then fails the check below
            // instead of throwing.
            const std::string kind = asset->value("kind", "");
            EXPECT_TRUE(kind == "picture" || kind == "clip") << name << ": " << kind;
            EXPECT_FALSE(DataOf(*asset).empty()) << name << ": data is not base64";
        }
    }
    EXPECT_LT(total, 2u * 1024 * 1024);
}

TEST(ArtPackages, TheGameFindsEveryIconPortraitControlAndSoundItNames) {
    // Names from all packages go into one set: what counts is that an asset exists, not which
    // package holds it.
    std::set<std::string> names;
    const auto catalog = Engine::Content::ContentCatalog::Parse(Read(Built / "catalog.json"));
    for (const auto& entry : catalog.Entries()) {
        const auto package = Engine::Content::ContentPackage::Parse(entry.key, Read(Built / (entry.key + ".json")));
        for (const auto& name : package->AssetNames()) names.insert(name);
    }
    std::vector<std::string> wanted = {
        "Icons/Currency/RuvoCoins", "Icons/Currency/Gems",     "Icons/Currency/Diamonds", "Icons/Currency/Stars",
        "Icons/Currency/XP",        "Icons/Boxes/Regular",     "Icons/Boxes/Mega",        "Icons/Boxes/Ultra",
        "Controls/JoystickBase",    "Controls/JoystickHandle", "Controls/AimRing",        "Buttons/Primary",
        "Sounds/Shot",              "Sounds/Hit",              "Sounds/Reload",           "Sounds/Pickup",
        "Sounds/UIClick",           "Sounds/Countdown",        "Sounds/TargeterAppear",   "Sounds/ChargingSuperShot",
        "Sounds/SuperShotFull"};
    // Every match type the game defines and every character of the roster.
    for (const auto& file : fs::directory_iterator(Source / "content" / "MatchTypes"))
        wanted.push_back("Icons/MatchTypes/" + json::parse(Read(file.path())).at("_id").get<std::string>());
    const json roster = json::parse(Read(Source / "devbackend" / "fixtures" / "tables" / "ruvans_data.json"));
    for (const auto& row : roster) wanted.push_back("Portraits/" + row.at("ruvan_id").get<std::string>());
    // Every clip the weapons' content names.
    const json weapons = json::parse(Read(Source / "content" / "Weapons" / "WeaponClientAssets.json"));
    // Fields are picked by the ending of their key, so a further sound field in the weapon table
    // is checked without a change here. An empty value names no clip and is passed over.
    for (const auto& weapon : weapons)
        for (const auto& [key, value] : weapon.items())
            if (key.ends_with("Sfx") && !value.get<std::string>().empty()) wanted.push_back(value.get<std::string>());
    // The fixed list above has 21 names, so at least 5 more must have come from the files. Without
    // this, empty tables would let the test pass while checking little.
    ASSERT_GT(wanted.size(), 25u);
    for (const auto& name : wanted) EXPECT_TRUE(names.count(name)) << "no asset " << name;
}

TEST(ArtPackages, EveryPictureIsAnAntiAliasedPngOfItsSize) {
    const auto assets = BuiltAssets();
    // Holds whole PNG files. Two identical pictures fall together into one element, and the count
    // at the end comes out too low.
    std::set<std::string> distinct;
    size_t pictures = 0;
    for (const auto& package : Described())
        for (const auto& picture : package.pictures) {
            SCOPED_TRACE(picture.name);
            ++pictures;
            // at() throws if the built packages lack a picture the generator describes, which
            // fails the test.
            const json& asset = assets.at(picture.name);
            EXPECT_EQ(asset.at("kind"), "picture");
            const std::string bytes = DataOf(asset);
            distinct.insert(bytes);
            const Surface s = DecodePicture(bytes);
            ASSERT_TRUE(s) << IMG_GetError();
            EXPECT_EQ(s->w, picture.width);
            EXPECT_EQ(s->h, picture.height);
            if (picture.round) {
                // The corners of a round picture lie outside its shape and must be fully
                // transparent. The first pair is spelled out so that the type of the others can be
                // deduced.
                for (auto [x, y] : {std::pair{0, 0}, {s->w - 1, 0}, {0, s->h - 1}, {s->w - 1, s->h - 1}})
                    EXPECT_EQ(AlphaAt(s.get(), x, y), 0) << "corner " << x << "," << y;
            }
            // Alpha from 200 up counts as solid, 1 to 199 as edge. A picture of 128 by 128 pixels
            // would need more than 819 solid pixels (16384 / 20) and more than 64 edge pixels.
            int solid = 0, edge = 0;
            for (int y = 0; y < s->h; ++y)
                for (int x = 0; x < s->w; ++x) {
                    const uint8_t a = AlphaAt(s.get(), x, y);
                    solid += a >= 200;
                    edge += a > 0 && a < 200;
                }
            EXPECT_GT(solid, s->w * s->h / 20) << "hardly anything drawn";
            EXPECT_GT(edge, s->w / 2) << "outlines are not anti-aliased";
            // A sliced picture carries its borders, and they leave a middle to stretch.
            if (picture.border != glm::ivec4(0)) {
                EXPECT_EQ(asset.at("border"), json({picture.border.x, picture.border.y, picture.border.z, picture.border.w}));
                // x and z are borders along the width, y and w along the height. Borders that add
                // up to exactly the size fail too, as no middle would be left.
                EXPECT_LT(picture.border.x + picture.border.z, picture.width);
                EXPECT_LT(picture.border.y + picture.border.w, picture.height);
            } else {
                // A picture without borders must not have the field at all, not even with zeros.
                EXPECT_FALSE(asset.contains("border"));
            }
        }
    EXPECT_EQ(distinct.size(), pictures) << "two pictures are the same";
}

TEST(ArtPackages, EveryClipDecodesToItsLengthAndIsAudible) {
    const auto assets = BuiltAssets();
    size_t oggClips = 0;
    for (const auto& package : Described())
        for (const auto& clip : package.clips) {
            SCOPED_TRACE(clip.name);
            const json& asset = assets.at(clip.name);
            EXPECT_EQ(asset.at("kind"), "clip");
            const std::string bytes = DataOf(asset);
            const bool ogg = clip.format == ClipFormat::OggVorbis;
            // Counted so that the check after the loops can tell that at least one clip took the
            // Ogg path.
            oggClips += ogg;
            // Ogg pages begin with "OggS" and WAV files with "RIFF", so a clip stored in the wrong
            // format is reported before it is decoded.
            EXPECT_EQ(bytes.substr(0, 4), ogg ? "OggS" : "RIFF");
            const Decoded d = ogg ? DecodeOgg(bytes) : DecodeWav(bytes);
            // Has to stop here, because the loudness below divides by the number of samples.
            ASSERT_FALSE(d.samples.empty()) << "does not decode";
            EXPECT_EQ(d.channels, 1);
            EXPECT_EQ(d.rate, clip.sampleRate);
            // Samples and frames are the same number only because the clip has one channel, as
            // checked above.
            EXPECT_EQ(int64_t(d.samples.size()), clip.frames);
            // For example, 22050 samples at a rate of 44100 last 0.5 seconds, well within the two
            // limits.
            const double seconds = double(d.samples.size()) / d.rate;
            EXPECT_GT(seconds, 0.03);
            EXPECT_LT(seconds, 1.5);
            double energy = 0;
            int peak = 0;
            for (int16_t s : d.samples) {
                // Summed as double: a single square can reach about a billion, so a few loud
                // samples would already overflow an int.
                energy += double(s) * s;
                // Widened to int before abs, so the lowest sample, -32768, gives 32768 and is
                // reported as clipped.
                peak = std::max(peak, std::abs(int(s)));
            }
            // Root mean square, the average strength of the clip. It catches a clip that is nearly
            // silent apart from one loud click, which the peak alone would let through.
            EXPECT_GT(std::sqrt(energy / double(d.samples.size())), 800.0) << "too quiet";
            EXPECT_GT(peak, 8000);
            EXPECT_LT(peak, 32767) << "clipped";
        }
    EXPECT_GE(oggClips, 1u);
}

// Every character of the roster has its character and weapon template, each carrying its loader.
TEST(ArtPackages, EveryRosterCharacterHasACharacterAndAWeaponTemplate) {
    const auto catalog = Engine::Content::ContentCatalog::Parse(Read(Built / "catalog.json"));
    const json roster = json::parse(Read(Source / "devbackend" / "fixtures" / "tables" / "ruvans_data.json"));
    for (const auto& row : roster) {
        const std::string id = row.at("ruvan_id").get<std::string>();
        // What one package of a character must contain. idField differs because the two loaders
        // keep the character's id under different names.
        struct Want {
            const char* label;
            std::string key, templateName, component, idField;
        };
        // A roster id "x" leads to the packages "ruvan_x" and "weapon_x" with the templates
        // "Ruvan/x" and "Weapon/x".
        for (const Want& w : {Want{"Ruvan", "ruvan_" + id, "Ruvan/" + id, "RuvanDataLoader", "_id"},
                              Want{"Weapon", "weapon_" + id, "Weapon/" + id, "WeaponDataLoader", "_ruvanId"}}) {
            SCOPED_TRACE(w.key);
            const auto* entry = catalog.Find(w.key);
            ASSERT_NE(entry, nullptr);
            // Compared as whole lists, so an additional label or template fails as well as a
            // missing one.
            EXPECT_EQ(entry->labels, std::vector<std::string>{w.label});
            EXPECT_EQ(entry->templates, std::vector<std::string>{w.templateName});
            const json doc = json::parse(Read(Built / (w.key + ".json")));
            const json& components = doc.at("templates").at(w.templateName).at("object").at("components");
            ASSERT_EQ(components.size(), 1u);
            EXPECT_EQ(components[0].at("type"), w.component);
            EXPECT_EQ(components[0].at(w.idField), id);
            // Converted to a string because label is a char pointer, and comparing it with a
            // literal directly would compare addresses.
            if (std::string(w.label) == "Ruvan") {
                // The match model: named, and described with its visible parts.
                EXPECT_EQ(components[0].at("CharacterModel"), "Models/" + id);
                const json& model = components[0].at("CharacterModelDescription");
                EXPECT_EQ(model.at("components").at(0).at("type"), "CharacterModel");
                for (const json& part : model.at("children"))
                    EXPECT_EQ(part.at("components").at(0).at("type"), "MeshRenderer") << part.dump();
            } else {
                // The model in the hand: named, and described with its barrel.
                EXPECT_EQ(components[0].at("_model"), "Models/Weapons/" + id);
                const json& model = components[0].at("WeaponModelDescription");
                EXPECT_EQ(model.at("components").at(0).at("type"), "WeaponModel");
                ASSERT_EQ(model.at("children").size(), 1u);
                EXPECT_EQ(model.at("children").at(0).at("components").at(0).at("type"), "MeshRenderer");
            }
        }
    }
}

// Under the labels Ruvan, Weapon and RuvanSkin a package needs at least one template, and each
// must be described by an object, not by the name of a registered template. One such label among
// others is enough for the rule to apply. Packages without these labels may have no templates.
TEST(ArtPackages, APackageUnderAContentTypeLabelMustHoldObjectTemplatesOnly) {
    struct Case {
        const char* what;
        std::vector<std::string> labels;
        std::map<std::string, json> templates;
        bool refused;
    };
    const json object = {{"object", {{"name", "X"}}}};
    const std::vector<Case> cases = {
        {"no template", {"Ruvan"}, {}, true},
        {"a registered template's name", {"Weapon"}, {{"X", {{"template", "Registered"}}}}, true},
        {"an object and a name", {"RuvanSkin", "Client"}, {{"X", {{"object", json::object()}, {"template", "R"}}}}, true},
        {"not an object", {"Ruvan"}, {{"X", json::array()}}, true},
        {"object templates", {"Ruvan"}, {{"X", object}, {"Y", object}}, false},
        {"another label's art without templates", {"Icons", "Client"}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ArtPackage package;
        package.key = "p";
        package.labels = c.labels;
        package.templates = c.templates;
        if (c.refused) {
            EXPECT_THROW(Ruvo::Art::CheckContentTypePackage(package), std::runtime_error);
            // ContentFiles has to refuse the package too, so that a caller who skips the separate
            // check gets no files for it.
            EXPECT_THROW(Ruvo::Art::ContentFiles({package}), std::runtime_error);
        } else {
            EXPECT_NO_THROW(Ruvo::Art::ContentFiles({package}));
        }
    }
}

TEST(ArtPackages, GenerationGivesTheSameBytesEveryRun) {
    // Two runs in one process show whether the first leaves state behind that changes the second.
    // The comparison with the built files below covers a separate process.
    const auto first = Ruvo::Art::ContentFiles(Ruvo::Art::MakePackages());
    const auto second = Ruvo::Art::ContentFiles(Ruvo::Art::MakePackages());
    ASSERT_EQ(first.size(), second.size());
    for (const auto& [name, bytes] : first) {
        // Compared inside EXPECT_TRUE so that a failure prints the file name instead of the full
        // content of both files. at() throws if the second run lacks the file.
        EXPECT_TRUE(second.at(name) == bytes) << name << " differs between two runs";
        // The build's run, in a process of its own, made the same files.
        EXPECT_TRUE(Read(Built / name) == bytes) << name << " differs from the built one";
    }
    // The loop above found each generated file in the folder, so equal counts mean that there is
    // no further JSON file. Files with other extensions are not counted.
    std::set<std::string> builtJson;
    for (const auto& file : fs::directory_iterator(Built))
        if (file.path().extension() == ".json") builtJson.insert(file.path().filename().string());
    EXPECT_EQ(builtJson.size(), first.size()) << "stale files beside the packages";
}

TEST(ArtPackages, TheGeneratorReplacesTheFolderContentAndLeavesOtherFilesAlone) {
    Engine::Testing::TempDir dir("ruvo-content-art");
    const fs::path folder = dir.Path() / "packages";
    fs::create_directories(folder);
    {
        // Each stream is a temporary that closes at the end of its statement, so the three files
        // are complete on disk before the program starts.
        std::ofstream(folder / "retired.json") << "{}";
        std::ofstream(folder / "icons.json") << "old";
        std::ofstream(folder / "notes.txt") << "kept";
    }
    const std::string program = RUVO_CONTENT_ART_PROGRAM;
    // The single quotes keep a space in either path from splitting the command. A failed run has
    // to stop the test, as the folder would say nothing about a successful one.
    ASSERT_EQ(std::system(("'" + program + "' '" + folder.string() + "' > /dev/null").c_str()), 0);
    const auto files = Ruvo::Art::ContentFiles(Ruvo::Art::MakePackages());
    std::set<std::string> present;
    for (const auto& file : fs::directory_iterator(folder)) present.insert(file.path().filename().string());
    // Holds the text file and the generated names but not retired.json, so the comparison of the
    // two sets fails if that old package is still there.
    std::set<std::string> expected = {"notes.txt"};
    for (const auto& [name, bytes] : files) {
        expected.insert(name);
        EXPECT_TRUE(Read(folder / name) == bytes) << name;
    }
    EXPECT_EQ(present, expected);
    EXPECT_EQ(Read(folder / "notes.txt"), "kept");
    // Without its one argument it only says how to call it.
    EXPECT_NE(std::system(("'" + program + "' 2> /dev/null").c_str()), 0);
}

}  // namespace
