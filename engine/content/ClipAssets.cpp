/*
 * Walks a package's assets, decodes those of kind "clip" from Base64 to audio and registers the
 * results by asset name. Each failing step logs its reason and moves on to the next asset, so one
 * bad clip doesn't stop the rest.
 */
#include "engine/content/ClipAssets.h"

#include "engine/audio/ClipDecoder.h"
#include "engine/audio/ClipRegistry.h"
#include "engine/core/Base64.h"
#include "engine/core/Log.h"

namespace Engine::Content {

int RegisterClipAssets(const ContentPackage& package) {
    int registered = 0;
    for (const std::string& name : package.AssetNames()) {
        const nlohmann::json* asset = package.Asset(name);
        if (!asset || !asset->is_object()) continue;
        auto kind = asset->find("kind");
        // Assets of another kind, or with none, are passed over without a warning, since a package
        // may hold more than clips.
        if (kind == asset->end() || *kind != "clip") continue;
        auto skip = [&](const std::string& why) {
            Log::Warning("Content: package \"" + package.Key() + "\" clip \"" + name + "\" skipped: " + why);
        };
        auto data = asset->find("data");
        if (data == asset->end() || !data->is_string()) {
            skip("its \"data\" is not a string");
            continue;
        }
        const auto bytes = Base64::Decode(data->get_ref<const std::string&>());
        if (!bytes) {
            skip("its \"data\" is not Base64");
            continue;
        }
        Audio::DecodedClip decoded = Audio::DecodeClip(name, *bytes);
        if (!decoded.clip) {
            skip(decoded.error);
            continue;
        }
        // The clip is moved out of the result, so the null check has to come first.
        Audio::ClipRegistry::Register(name, std::move(decoded.clip));
        ++registered;
    }
    return registered;
}

}  // namespace Engine::Content
