/*
 * Walks a content package and hands its pictures to the texture registry. For each asset name,
 * IsPicture filters by "kind", BorderOf checks the optional border, and the "data" text is decoded
 * from Base64 into the file bytes that Image::RegisterPicture takes. A picture that fails is
 * logged and counted, and the loop goes on with the next.
 */
#include "engine/content/PictureAssets.h"

#include <cmath>
#include <optional>
#include <string>

#include "engine/core/Base64.h"
#include "engine/core/Log.h"
#include "engine/image/PictureRegistration.h"

namespace Engine::Content {
namespace {

using nlohmann::json;

bool IsPicture(const json& asset) {
    if (!asset.is_object()) return false;
    auto kind = asset.find("kind");
    return kind != asset.end() && kind->is_string() && kind->get_ref<const std::string&>() == "picture";
}

// The border as four finite, non-negative numbers; nothing when it is malformed.
std::optional<glm::vec4> BorderOf(const json& border) {
    if (!border.is_array() || border.size() != 4) return std::nullopt;
    glm::vec4 out(0.0f);
    for (int i = 0; i < 4; ++i) {
        const json& v = border[size_t(i)];
        if (!v.is_number()) return std::nullopt;
        const double d = v.get<double>();
        // Tested as a double, before narrowing to float. One bad number, such as -1 or 2000000,
        // rejects the whole border.
        if (!std::isfinite(d) || d < 0.0 || d > 1e6) return std::nullopt;
        out[i] = float(d);
    }
    return out;
}

}  // namespace

PictureAssetCount RegisterPictureAssets(const ContentPackage& package, Image::TextureRegistry& registry) {
    PictureAssetCount count;
    const std::string where = "Content: package \"" + package.Key() + "\": ";
    for (const std::string& name : package.AssetNames()) {
        const json& asset = *package.Asset(name);
        if (!IsPicture(asset)) continue;

        // Stays zero when "border" is absent or malformed. A malformed border only warns: the
        // picture can still count as registered.
        glm::vec4 border(0.0f);
        if (auto it = asset.find("border"); it != asset.end()) {
            if (auto parsed = BorderOf(*it))
                border = *parsed;
            else
                Log::Warning(where + "picture \"" + name +
                             "\" has a malformed \"border\" (four numbers of at least 0: left, bottom, right, top); "
                             "it is drawn without one");
        }

        std::string error;
        try {
            // Stays without a value when "data" is missing, is not a string or is not canonical
            // Base64; the three cases share one message.
            std::optional<std::string> bytes;
            if (auto data = asset.find("data"); data != asset.end() && data->is_string())
                bytes = Base64::Decode(data->get_ref<const std::string&>());
            if (bytes) {
                error = Image::RegisterPicture(name, *bytes, border, registry);
            } else {
                registry.Register(name, Image::Sprite{});
                error = "picture \"" + name + "\" cannot be decoded: its \"data\" is not Base64 text";
            }
        } catch (const std::exception& e) {  // out of memory
            registry.Register(name, Image::Sprite{});
            error = "picture \"" + name + "\" cannot be decoded: " + e.what();
        }
        // An empty error text means success, so each picture raises exactly one of the two counts.
        if (error.empty()) {
            ++count.registered;
        } else {
            ++count.failed;
            Log::Error(where + error);
        }
    }
    return count;
}

}  // namespace Engine::Content
