#pragma once
// Pictures the backend names by address (mail, news, tournament banners and prizes, shop
// offers, portraits) become sprites through three layers:
//
//   1. the memory cache: address -> sprite id, for the whole run;
//   2. the disk cache: one file per address under <persistent data>/ruvo_image_cache, named
//      by the lowercase SHA-256 hex of the address and holding the bytes as downloaded;
//   3. an HTTP GET, shared by every caller that asks for the address while it runs.
//
//   ImageDownloadUtils::DownloadImage(url).Then([image](const std::string& sprite) { image->SetSprite(sprite); });
//
// A sprite here is what Engine::UI::Image shows: the id of a picture in the texture registry
// (downloads register as "download:<digest>"; the empty id is no picture). Every picture is
// decoded by the engine's decoder: one that does not decode is a failure and is never cached,
// and a cached file that does not decode is deleted and fetched again. Only http and https
// addresses are fetched, each reply capped at MaxPictureBytes(). A failed address stays failed
// for the rest of the run (every later request gets the same rejection); the next run tries
// it again. Main thread only; the state belongs to one runtime (a reset handler clears it).
#include <cstddef>
#include <memory>
#include <string>

#include "engine/core/Promise.h"
#include "engine/core/Routine.h"
#include "engine/http/HttpClient.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace Ruvo::OutOfMatch::Utils {

class ImageDownloadUtils {
public:
    static constexpr int DEFAULT_CACHE_KEEP_DAYS = 30;
    static constexpr const char* CACHE_DIRECTORY_NAME = "ruvo_image_cache";
    static constexpr size_t DefaultMaxPictureBytes = 8u * 1024u * 1024u;
    // The prefix of a downloaded picture's sprite id.
    static constexpr const char* SpriteIdPrefix = "download:";

    // The persistent data folder followed by "/ruvo_image_cache" (fixed at first use).
    static std::string CacheDirectoryPath();

    // The sprite of the address: "" at once for an empty address.
    static Engine::Promise<std::string> DownloadImage(const std::string& url);
    // Puts the address's sprite into `image`. A sprite from the memory cache goes in at once,
    // with no fade (`resultSequence` stays empty); otherwise the picture fades in over
    // `fadeDuration` once it arrives (on `groupToFade` when given, else on the image's alpha),
    // and `resultSequence` receives that paused fade. Rejected with "Tried to download sprite
    // into null image" when the image is absent or destroyed before the sprite arrives, or with
    // the download's error (the fade killed, the group's alpha set to 0).
    static Engine::Promise<void> DownloadAndFadeImage(const std::string& url, Engine::UI::Image* image,
                                                      Engine::Sequence& resultSequence, float fadeDuration,
                                                      Engine::UI::CanvasGroup* groupToFade);
    // Deletes every file of the cache folder older than `keepMinutes` (from its creation),
    // creating the folder when missing.
    static void CleanOldCacheFiles(double keepMinutes);
    // The cache folder, "/" and the lowercase SHA-256 hex of the address's bytes.
    static std::string GetCacheFilename(const std::string& url);

    // With a group, sets its alpha; without one the image is left exactly as it is.
    static void SetGraphicAlpha(Engine::UI::Image* image, Engine::UI::CanvasGroup* groupToFade, float targetAlpha);
    // Readies the picture for its fade and builds the fade, paused: with a group, its object
    // goes inactive at alpha 0 and the fade activates it and takes the alpha to 1; without, the
    // image's alpha goes to 0 (its colour kept) and the fade takes it back to what it was.
    static Engine::Sequence InitializeAndBuildFadeSequence(float fadeDuration, Engine::UI::Image* image,
                                                           Engine::UI::CanvasGroup* groupToFade);

    // Whether the memory cache holds the address (its sprite in `sprite` when given).
    static bool IsInMemoryCache(const std::string& url, std::string* sprite = nullptr);

    // The HTTP client the downloads go through; without one a client of its own is made at the
    // first download, polled by the frame loop.
    static void SetHttpClient(std::shared_ptr<Engine::HttpClient> client);
    // The largest picture accepted from the network or the disk cache.
    static size_t MaxPictureBytes() { return _maxPictureBytes; }
    static void SetMaxPictureBytes(size_t bytes);
    // Forgets the memory cache, the downloads, the client and the size setting, as a new run
    // would; the disk cache stays. The next use starts over (and cleans the disk cache). Every
    // runtime does this when it starts and ends.
    static void ResetStaticState();

private:
    struct State;
    static State& Use();
    // Null until the first use and after a reset.
    static std::unique_ptr<State>& StateSlot();
    static Engine::Routine DownloadRoutine(std::string url, Engine::Promise<std::string> promise);
    static std::shared_ptr<Engine::HttpClient> Client();

    static inline std::shared_ptr<Engine::HttpClient> _client;
    static inline size_t _maxPictureBytes = DefaultMaxPictureBytes;
};

}  // namespace Ruvo::OutOfMatch::Utils
