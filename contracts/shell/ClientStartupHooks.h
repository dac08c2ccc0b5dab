#pragma once
// What the road into a match needs of the client start-up and the content loader: the
// start-up's permission to connect to a match, and the downloadable character and weapon
// content. Installed by their owners; until then connecting is allowed and the content counts
// as loaded (a process without downloadable content has all of it).
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Promise.h"

namespace Ruvo::Addressables {
// The download size of the downloadable content, as the content loader reports it: whether
// everything is cached, and the size as a number and its unit ("KB" or "MB").
struct AddressablesDownloadSizeData {
    bool IsCached = true;
    std::string SizeType = "KB";
    int32_t Size = 0;
};
}  // namespace Ruvo::Addressables

class ClientStartupHooks {
public:
    // StartUpClientFlow.IsConnectingToMatchAllowedPromise: resolved once the start-up has
    // passed its post-login initialisation (already resolved outside start-up), rejected when
    // the start-up fails.
    static inline std::function<Engine::Promise<void>()> IsConnectingToMatchAllowedPromise = [] {
        return Engine::Promise<void>::Resolved();
    };
    // The content loader: the downloadable character and weapon content is completely loaded.
    static inline std::function<bool()> IsRuvanAndWeaponContentLoaded = [] { return true; };
    // The content loader loads the downloadable content of a type ("Ruvan", "Weapon"), once per
    // process; a repeated request joins the first.
    static inline std::function<Engine::Promise<void>(const std::string& contentType)> LoadContent =
        [](const std::string&) { return Engine::Promise<void>::Resolved(); };
    // The content loader's download size of all downloadable content ("Ruvan", "RuvanSkin",
    // "Weapon" together); never rejected. Until the loader is installed everything is cached.
    static inline std::function<Engine::Promise<Ruvo::Addressables::AddressablesDownloadSizeData>()>
        GetContentDownloadSize = [] {
            return Engine::Promise<Ruvo::Addressables::AddressablesDownloadSizeData>::Resolved(
                Ruvo::Addressables::AddressablesDownloadSizeData{});
        };
};
