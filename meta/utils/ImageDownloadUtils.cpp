/*
 * Turns picture addresses into sprite ids, looking first in memory, then in a folder of files
 * named by a hash of the address, and last on the network. Concurrent requests for one address
 * share a promise, and a single coroutine does the work and settles it. Finished pictures go to
 * the texture registry, and the fade helper puts them on an image. The shared state is created on
 * first use, which also clears out old files, and a reset drops it, so code that resumes later
 * checks the slot before touching it.
 */
#include "meta/utils/ImageDownloadUtils.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unordered_map>

#include "engine/content/Sha256.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/fs/FileTimes.h"
#include "engine/image/PictureDecoder.h"
#include "engine/image/TextureRegistry.h"
#include "engine/tween/Tween.h"
#include "foundation/game/CoroutineService.h"
#include "foundation/pemrik/CoroutineUtils.h"

namespace Ruvo::OutOfMatch::Utils {

namespace fs = std::filesystem;

namespace {

constexpr const char* NullImageError = "Tried to download sprite into null image";
// Days are converted to the minutes that CleanOldCacheFiles expects; one day is 1440.
constexpr double FirstUseKeepMinutes = ImageDownloadUtils::DEFAULT_CACHE_KEEP_DAYS * 24.0 * 60.0;

[[maybe_unused]] const bool g_resetRegisteredImageDownloadUtils = [] {
    Engine::Runtime::AddResetHandler("ImageDownloadUtils", [] { ImageDownloadUtils::ResetStaticState(); });
    return true;
}();

bool IsWebAddress(const std::string& url) {
    std::string head = url.substr(0, 8);
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

// The file's bytes, or nothing when it is missing, unreadable or larger than `maxBytes`.
std::optional<std::string> ReadCacheFile(const std::string& path, size_t maxBytes) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    // Checking the size before reading keeps an oversized file from being loaded into memory at
    // all.
    if (ec || size > maxBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes(static_cast<size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank after its size was taken counts as unreadable, so no half picture is
    // returned.
    if (in.gcount() != static_cast<std::streamsize>(bytes.size())) return std::nullopt;
    return bytes;
}

// Writes under a temporary name beside the file and renames it into place, so a crash never
// leaves a partial picture under its real name. Failures are logged; the picture stays usable.
void WriteCacheFile(const std::string& folder, const std::string& path, const Engine::HttpBytes& bytes) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // The process id keeps two running processes from writing to the same temporary file. Staying
    // in the same folder lets the rename happen within one file system.
    const std::string tmp = path + ".tmp" + std::to_string(::getpid());
    {
        // The inner scope closes the stream before the rename below, and the flush makes buffered
        // write errors visible to the check.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            fs::remove(tmp, ec);
            Engine::Log::Warning("ImageDownloader: could not write " + path);
            return;
        }
    }
    fs::rename(tmp, path, ec);
    if (ec) {
        Engine::Log::Warning("ImageDownloader: could not store " + path + ": " + ec.message());
        fs::remove(tmp, ec);
    }
}

}  // namespace

struct ImageDownloadUtils::State {
    std::string cacheDirectoryPath;
    // Holds only the id; the texture itself is kept by the texture registry.
    std::unordered_map<std::string, std::string> memoryCache;  // address -> sprite id
    // Contains downloads under way and failed ones; an entry is removed when its promise resolves.
    std::unordered_map<std::string, Engine::Promise<std::string>> activeDownloads;
};

// The slot is empty before first use and after a reset. Code that must not bring the state back to
// life, such as a late download, tests this slot instead of calling Use.
std::unique_ptr<ImageDownloadUtils::State>& ImageDownloadUtils::StateSlot() {
    static std::unique_ptr<State> state;
    return state;
}

ImageDownloadUtils::State& ImageDownloadUtils::Use() {
    auto& state = StateSlot();
    if (!state) {
        // The state and its folder path must be in place before the cleaning, because
        // CleanOldCacheFiles calls Use itself and would otherwise recurse without end.
        state = std::make_unique<State>();
        state->cacheDirectoryPath = Engine::Application::PersistentDataPath() + "/" + CACHE_DIRECTORY_NAME;
        CleanOldCacheFiles(FirstUseKeepMinutes);
    }
    return *state;
}

std::string ImageDownloadUtils::CacheDirectoryPath() { return Use().cacheDirectoryPath; }

void ImageDownloadUtils::SetHttpClient(std::shared_ptr<Engine::HttpClient> client) { _client = std::move(client); }

void ImageDownloadUtils::SetMaxPictureBytes(size_t bytes) { _maxPictureBytes = bytes; }

// Emptying the slot also tells downloads still waiting for a reply to stop: they find no state
// when they resume.
void ImageDownloadUtils::ResetStaticState() {
    StateSlot().reset();
    _client.reset();
    _maxPictureBytes = DefaultMaxPictureBytes;
}

// A client given through SetHttpClient is returned as it is; only the one created here is attached
// to the frame loop by this class.
std::shared_ptr<Engine::HttpClient> ImageDownloadUtils::Client() {
    if (!_client) {
        _client = std::make_shared<Engine::HttpClient>();
        _client->AttachToFrameLoop();
    }
    return _client;
}

// The hash gives a fixed-length name of hex digits, so slashes, question marks or long queries in
// the address cannot affect the path.
std::string ImageDownloadUtils::GetCacheFilename(const std::string& url) {
    return CacheDirectoryPath() + "/" + Engine::Content::Sha256Hex(url);
}

// The sprite pointer may be null when only the answer matters, and on a miss it is left unwritten.
bool ImageDownloadUtils::IsInMemoryCache(const std::string& url, std::string* sprite) {
    auto& cache = Use().memoryCache;
    auto it = cache.find(url);
    if (it == cache.end()) return false;
    if (sprite) *sprite = it->second;
    return true;
}

// Goes by creation time, so using a picture does not prolong its stay. It covers every regular
// file in the folder, including temporary files left by a crash; a file whose creation time cannot
// be read is kept.
void ImageDownloadUtils::CleanOldCacheFiles(double keepMinutes) {
    const std::string folder = Use().cacheDirectoryPath;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        Engine::Log::Error("ImageDownloader: could not create " + folder + ": " + ec.message());
        return;
    }
    const auto now = Engine::Time::WallNow();
    std::vector<std::string> old;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        const std::string path = it->path().string();
        auto created = Engine::Fs::FileCreationTime(path);
        if (!created) continue;
        // A ratio of 60 seconds makes the unit minutes: a file 36 hours old gives 2160.
        const double ageMinutes = std::chrono::duration<double, std::ratio<60>>(now - *created).count();
        if (ageMinutes > keepMinutes) old.push_back(path);
    }
    // Deleting waits until the listing is finished, so the directory does not change under the
    // iterator.
    for (const auto& path : old) {
        Engine::Log::Info("ImageDownloader: Deleting old cached image: " + path);
        std::error_code removeError;
        fs::remove(path, removeError);
    }
}

Engine::Promise<std::string> ImageDownloadUtils::DownloadImage(const std::string& url) {
    State& state = Use();
    if (auto it = state.activeDownloads.find(url); it != state.activeDownloads.end()) return it->second;
    Engine::Promise<std::string> promise;
    // The entry and its observer are set up before the coroutine starts, because an empty or
    // remembered address settles the promise without waiting for a frame, and the entry has to be
    // there to be removed.
    state.activeDownloads.emplace(url, promise);
    // A failed download stays entered: the address fails at once for the rest of the run.
    promise.Observe([url](const Engine::Promise<std::string>& settled) {
        // Looks at the slot directly, so a promise that settles after a reset does not create a
        // new state.
        if (settled.IsResolved() && StateSlot()) StateSlot()->activeDownloads.erase(url);
    });
    Pemrik::Utils::CoroutineUtils::RunCoroutine(DownloadRoutine(url, promise), CoroutineService::Instance());
    return promise;
}

// Takes its arguments by value because it runs on after DownloadImage has returned. Each source is
// tried only when the one before it had nothing usable, and a picture from disk or network ends in
// the same registration steps.
Engine::Routine ImageDownloadUtils::DownloadRoutine(std::string url, Engine::Promise<std::string> promise) {
    // An empty address is not an error: it resolves to an empty sprite id.
    if (url.empty()) {
        promise.Resolve(std::string());
        co_return;
    }
    if (std::string cached; IsInMemoryCache(url, &cached)) {
        Engine::Log::Info("Already downloading " + url + ", will not re-download.");
        promise.Resolve(cached);
        co_return;
    }
    // File name and sprite id come from the same digest, so an address maps to the same file in
    // every run.
    const std::string digest = Engine::Content::Sha256Hex(url);
    const std::string folder = CacheDirectoryPath();
    const std::string file = folder + "/" + digest;
    const std::string spriteId = std::string(SpriteIdPrefix) + digest;
    Engine::Image::PictureLimits limits;
    limits.maxBytes = _maxPictureBytes;

    Engine::Image::TexturePtr texture;
    std::error_code ec;
    if (fs::exists(file, ec)) {
        Engine::Log::Info("Fetching file " + url + " from local cache (" + file + ")");
        auto bytes = ReadCacheFile(file, limits.maxBytes);
        if (bytes) {
            auto decoded = Engine::Image::DecodePicture(*bytes, file, limits);
            texture = std::move(decoded.texture);
        }
        // Covers a file that could not be read, exceeds the size limit or does not decode.
        // Deleting it lets the download below put a good copy in its place.
        if (!texture) {
            Engine::Log::Warning("ImageDownloader: the cached picture " + file + " of " + url +
                                 " is unreadable; deleting it and downloading again");
            fs::remove(file, ec);
        }
    }
    // Noted before the download can fill the texture; it later decides whether the bytes still
    // have to be written to disk.
    const bool fromDisk = texture != nullptr;
    Engine::HttpBytes downloaded;
    if (!fromDisk) {
        if (!IsWebAddress(url)) {
            const std::string error = "ImageDownloader: refused " + url + ": pictures are fetched only over http and https";
            Engine::Log::Error(error);
            promise.Reject(error);
            co_return;
        }
        Engine::Log::Info("Downloading file " + url + " from the internet");
        auto request = Engine::HttpRequest::Get(url);
        request.maxResponseBytes = _maxPictureBytes;
        // The coroutine and the reply callback share this slot, so the callback has valid memory
        // to write to even if the coroutine is gone by then. An empty optional means no reply yet
        // and is polled once a frame.
        auto response = std::make_shared<std::optional<Engine::HttpResponse>>();
        Client()->Send(std::move(request), [response](const Engine::HttpResponse& r) { *response = r; });
        while (!response->has_value()) co_await Engine::NextFrame{};
        Engine::HttpResponse& r = **response;
        if (!r.Ok()) {
            Engine::Log::Error("ImageDownloader: could not download " + url + ": " + r.error);
            promise.Reject(r.error);
            co_return;
        }
        // Decoding comes before anything is stored, so a reply that is not a picture never reaches
        // the cache folder.
        auto decoded = Engine::Image::DecodePicture(
            std::string_view(reinterpret_cast<const char*>(r.body.data()), r.body.size()), url, limits);
        if (!decoded.Ok()) {
            Engine::Log::Error("ImageDownloader: " + decoded.error);
            promise.Reject(decoded.error);
            co_return;
        }
        texture = std::move(decoded.texture);
        // The original encoded bytes are kept for the disk, and moved only now because the decoder
        // was reading them through a view.
        downloaded = std::move(r.body);
    }
    // The runtime may have been reset while the reply was on its way.
    if (!StateSlot()) co_return;

    Engine::Image::Sprite sprite;
    // The size has to be read before the next line moves the texture away.
    sprite.rect = {0, 0, texture->width, texture->height};
    sprite.texture = std::move(texture);
    // Registered before the id is remembered or handed out, so whoever receives the id can already
    // find its sprite.
    Engine::Image::TextureRegistry::Instance().Register(spriteId, std::move(sprite));
    StateSlot()->memoryCache[url] = spriteId;
    if (!fromDisk) WriteCacheFile(folder, file, downloaded);
    promise.Resolve(spriteId);
}

void ImageDownloadUtils::SetGraphicAlpha(Engine::UI::Image* /*image*/, Engine::UI::CanvasGroup* groupToFade,
                                         float targetAlpha) {
    // Without a group the image's alpha belongs to the fade, which fades back to it.
    if (groupToFade) groupToFade->SetAlpha(targetAlpha);
}

// Hides the target and returns a paused fade, to be played once the picture is there. With a group
// the whole object is faded to full alpha; otherwise only the image, and without either the
// sequence stays empty.
Engine::Sequence ImageDownloadUtils::InitializeAndBuildFadeSequence(float fadeDuration, Engine::UI::Image* image,
                                                                    Engine::UI::CanvasGroup* groupToFade) {
    Engine::Sequence sequence = Engine::Sequence::Create();
    if (groupToFade) {
        Engine::GameObject& object = groupToFade->GetGameObject();
        // The object stays inactive during the download; the callback at the head of the sequence
        // switches it on when the fade begins.
        object.SetActive(false);
        groupToFade->SetAlpha(0.0f);
        Engine::Handle<Engine::GameObject> objectHandle(&object);
        sequence.AppendCallback([objectHandle] {
            if (auto* o = objectHandle.Get()) o->SetActive(true);
        });
        sequence.Append(Engine::Tween::To<float>([groupToFade] { return groupToFade->Alpha(); },
                                                 [groupToFade](const float& a) { groupToFade->SetAlpha(a); }, 1.0f,
                                                 fadeDuration)
                            .SetTarget(groupToFade));
    } else if (image) {
        // The fade ends at the alpha the image had on entry: an image at 0.8 drops to 0 and
        // returns to 0.8, not to 1.
        const float remembered = image->Alpha();
        image->SetAlpha(0.0f);
        sequence.Append(Engine::Tween::To<float>([image] { return image->Alpha(); },
                                                 [image](const float& a) { image->SetAlpha(a); }, remembered,
                                                 fadeDuration)
                            .SetTarget(image));
    }
    sequence.Pause();
    return sequence;
}

Engine::Promise<void> ImageDownloadUtils::DownloadAndFadeImage(const std::string& url, Engine::UI::Image* image,
                                                               Engine::Sequence& resultSequence, float fadeDuration,
                                                               Engine::UI::CanvasGroup* groupToFade) {
    // Cleared first, so after a null image or a remembered picture the caller holds an empty
    // sequence and not one from an earlier call.
    resultSequence = Engine::Sequence();
    if (!image) return Engine::Promise<void>::Rejected(NullImageError);

    std::string cached;
    const bool isCached = IsInMemoryCache(url, &cached);
    // Takes effect only with a group, as SetGraphicAlpha ignores the image: 1 shows a remembered
    // picture at once, 0 hides the group until the download ends.
    const float target = !isCached ? 0.0f : (groupToFade ? 1.0f : image->Alpha());
    SetGraphicAlpha(image, groupToFade, target);
    if (isCached) {
        image->SetSprite(cached);
        return Engine::Promise<void>::Resolved();
    }

    Engine::Sequence fade = InitializeAndBuildFadeSequence(fadeDuration, image, groupToFade);
    resultSequence = fade;
    // The image or group may be destroyed while the download runs, so the callback goes through
    // handles and checks them.
    Engine::Handle<Engine::UI::Image> imageHandle(image);
    Engine::Handle<Engine::UI::CanvasGroup> groupHandle(groupToFade);
    Engine::Promise<void> done;
    DownloadImage(url).OnSettled([done, fade, imageHandle, groupHandle](const Engine::Promise<std::string>& p) mutable {
        Engine::UI::Image* target = imageHandle.Get();
        if (p.IsRejected()) {
            // After a failure the group stays invisible, so no empty frame is faded in.
            if (target) SetGraphicAlpha(target, groupHandle.Get(), 0.0f);
            fade.Kill();
            done.Reject(p.GetError());
            return;
        }
        // An image that disappeared in the meantime is reported with the same error as a null one,
        // although the download itself succeeded and stays cached.
        if (!target) {
            fade.Kill();
            done.Reject(NullImageError);
            return;
        }
        // The sprite is set before the fade plays, so the old picture does not show through. The
        // promise resolves as the fade starts, not when it ends.
        target->SetSprite(p.Value());
        fade.Play();
        done.Resolve();
    });
    return done;
}

}  // namespace Ruvo::OutOfMatch::Utils
