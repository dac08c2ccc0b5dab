/*
 * Answers content requests by queueing them, waiting for a catalogue and then taking packages from
 * memory, a running load, the disk cache or the fetcher. Each request owns an operation that its
 * closure settles, while requests for the same package and hash share one PackageLoad. Bytes from
 * disk and from the network pass through the same check and parse before a package counts as
 * loaded. All of this lives in a State object that callbacks hold weakly, so late answers after
 * shutdown find a flag or nothing at all. A catalogue must be set or loading by the time a queued
 * request runs.
 */
#include "engine/content/ContentSystem.h"

#include <filesystem>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "engine/content/ClipAssets.h"
#include "engine/content/ContentCache.h"
#include "engine/content/ContentKey.h"
#include "engine/content/PictureAssets.h"
#include "engine/content/Sha256.h"
#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace Engine::Content {
namespace {

std::string DefaultCacheFolder() {
    return (std::filesystem::path(Application::PersistentDataPath()) / "content-cache").string();
}

std::string TrimSlashes(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

const char* ShutDownMessage = "Content: the content system shut down";

}  // namespace

// One package being read or downloaded; every request for the package shares it.
struct PackageLoad {
    // A copy, so replacing the catalogue during a download does not change the size and hash that
    // the bytes are checked against.
    CatalogEntry entry;
    // totalBytes stays 0 unless Download runs, so packages from memory or disk add nothing to an
    // operation's download status.
    std::shared_ptr<DownloadProgress> progress = std::make_shared<DownloadProgress>();
    Promise<PackagePtr> promise;
};

// Everything the callbacks need, kept apart from ContentSystem so that they can hold it weakly. It
// must be owned by a shared_ptr, because Start and Download call shared_from_this.
struct ContentSystem::State : std::enable_shared_from_this<ContentSystem::State> {
    ContentSettings settings;
    ContentCache cache;
    std::optional<ContentCatalog> catalog;
    std::optional<Promise<void>> catalogLoad;  // pending while the catalogue is being fetched
    struct Loaded {
        // The hash the package was loaded under. If a newer catalogue lists another hash for the
        // key, this entry no longer matches and the package is loaded again.
        std::string sha256;
        PackagePtr package;
    };
    std::unordered_map<std::string, Loaded> loaded;
    // Loads not yet settled, by package key. A load with a different hash takes over the slot,
    // while requests on the earlier one keep their own pointer to it.
    std::unordered_map<std::string, std::shared_ptr<PackageLoad>> inflight;
    // Work for the next poll, run in the order it was queued.
    std::vector<std::function<void()>> deferred;
    HookId hook = 0;
    bool shutDown = false;

    // The cache reads settings.cacheFolder and not s, which has been moved from by then. This
    // relies on settings being declared before cache.
    explicit State(ContentSettings s)
        : settings(std::move(s)), cache(settings.cacheFolder.empty() ? DefaultCacheFolder() : settings.cacheFolder) {
        settings.baseUrl = TrimSlashes(settings.baseUrl);
    }

    void Defer(std::function<void()> fn) { deferred.push_back(std::move(fn)); }

    void RunDeferred() {
        // The queue is moved out first because a running function may call Defer. Such additions
        // land in the emptied queue and wait for the next run, and the loop's iterators stay
        // valid.
        auto batch = std::move(deferred);
        deferred.clear();
        for (auto& fn : batch) FrameLoop::Guard("Content", fn);
    }

    // Resolves once a catalogue is there; rejects when none is loaded or loading.
    Promise<void> WhenCatalog() {
        // An existing catalogue wins over a pending load, so requests made during a reload go on
        // with the current one and only a first load makes them wait.
        if (catalog) return Promise<void>::Resolved();
        if (catalogLoad) return *catalogLoad;
        return Promise<void>::Rejected("Content: no content catalogue is loaded");
    }

    // Runs `body` from the next poll once the catalogue is there; a failure rejects `op`.
    template <class T, class Body>
    void Start(const std::shared_ptr<ContentOperation<T>>& op, Body body) {
        // The queue belongs to State, so a strong pointer in the closure would make State keep
        // itself alive. The operation is held strongly and survives until it is settled, even if
        // the caller drops it.
        std::weak_ptr<State> weak = shared_from_this();
        Defer([weak, op, body]() mutable {
            auto self = weak.lock();
            if (!self || self->shutDown) {
                op->Reject(MakeError(ShutDownMessage));
                return;
            }
            self->WhenCatalog().Then(
                [weak, op, body]() mutable {
                    // Locked and checked again, since the catalogue may arrive many frames later
                    // and the system may have shut down in between.
                    auto s = weak.lock();
                    if (!s || s->shutDown) {
                        op->Reject(MakeError(ShutDownMessage));
                        return;
                    }
                    try {
                        body(*s);
                    } catch (...) {
                        // Turns a throw from the body, such as an unknown key in Require, into a
                        // rejection. The IsDone test keeps an operation that the body has already
                        // settled from being settled twice.
                        if (!op->IsDone()) op->Reject(std::current_exception());
                    }
                },
                [op](const Error& error) { op->Reject(error); });
        });
    }

    // Memory counts only under the same hash. Otherwise the disk cache decides, so an outdated
    // loaded package still counts as a download.
    bool IsCached(const CatalogEntry& entry) const {
        auto it = loaded.find(entry.key);
        if (it != loaded.end() && it->second.sha256 == entry.sha256) return true;
        return cache.Has(entry);
    }

    // Needs a catalogue, which Start ensures before it runs a body. The reference points into that
    // catalogue, so it must not be kept past a replacement.
    const CatalogEntry& Require(const std::string& key) const {
        const CatalogEntry* entry = catalog->Find(key);
        if (!entry) throw std::runtime_error("Content: no package \"" + key + "\" in the catalogue");
        return *entry;
    }

    // An unmatched name is only a warning and gives an empty list, unlike Require, which throws.
    // The pointers are meant for use within the current body, before the catalogue can change.
    std::vector<const CatalogEntry*> Select(const std::string& keyOrLabel) const {
        auto entries = catalog->Match(keyOrLabel);
        if (entries.empty()) Log::Warning("Content: no package matches \"" + keyOrLabel + "\"");
        return entries;
    }

    // Tries the cheapest source first: memory, a load already running, disk, then the network. It
    // returns a load in every case, and failures show up as a rejected promise and not as an
    // exception.
    std::shared_ptr<PackageLoad> LoadPackage(const CatalogEntry& entry) {
        auto load = std::make_shared<PackageLoad>();
        load->entry = entry;
        // A catalogue handed over in code skipped the parser's checks: the key still becomes
        // part of an address and a file name.
        if (!IsSafeKey(entry.key)) {
            Log::Warning("Content: refusing the unsafe package key \"" + entry.key + "\"");
            load->promise.Reject("Content: refusing an unsafe package key");
            return load;
        }
        if (auto it = loaded.find(entry.key); it != loaded.end() && it->second.sha256 == entry.sha256) {
            load->promise.Resolve(it->second.package);
            return load;
        }
        if (auto it = inflight.find(entry.key); it != inflight.end() && it->second->entry.sha256 == entry.sha256)
            return it->second;
        // Registered before any bytes are requested, because Accept or Fail may run within this
        // call. They remove the entry through Forget, and adding it afterwards would leave a
        // finished load in the map.
        inflight[entry.key] = load;
        if (cache.Has(entry)) {
            // A cache file that cannot be read falls through to the download.
            if (auto bytes = cache.Read(entry)) {
                Accept(load, *bytes, false);
                return load;
            }
        }
        Download(load);
        return load;
    }

    void Download(const std::shared_ptr<PackageLoad>& load) {
        const CatalogEntry& entry = load->entry;
        if (!settings.fetcher || settings.baseUrl.empty()) {
            Fail(load, "cannot download \"" + entry.key + "\": no content address is set");
            return;
        }
        // Set from the catalogue before fetching, so progress has a total even when the fetcher
        // reports none.
        load->progress->totalBytes = entry.size;
        std::weak_ptr<State> weak = shared_from_this();
        // Shared by both callbacks: once the result is in, a late progress report can no longer
        // change the byte count.
        auto once = std::make_shared<bool>(false);
        auto progress = load->progress;
        settings.fetcher->Fetch(
            settings.baseUrl + "/" + entry.key + ".json", entry.size,
            [weak, load, once](FetchResult result) {
                if (*once) return;  // a fetcher that reports twice is ignored the second time
                *once = true;
                auto self = weak.lock();
                // Nothing to settle here, as ShutDown has already rejected the loads that were in
                // flight.
                if (!self || self->shutDown) return;
                if (!result.ok)
                    self->Fail(load, "could not download \"" + load->entry.key + "\": " + result.error);
                else
                    self->Accept(load, result.bytes, true);
            },
            [progress, once](uint64_t received, uint64_t) {
                // Capped at the catalogue's size: with 1000 bytes listed, a report of 1200 is
                // stored as 1000.
                if (!*once) progress->downloadedBytes = std::min(received, progress->totalBytes);
            });
    }

    // Verifies and parses the bytes of a package; stores them when they were downloaded.
    void Accept(const std::shared_ptr<PackageLoad>& load, const std::string& bytes, bool downloaded) {
        const CatalogEntry& entry = load->entry;
        // The size is compared first, so bytes of the wrong length are refused without hashing
        // them.
        if (bytes.size() != entry.size || Sha256Hex(bytes) != entry.sha256) {
            Fail(load, "refused package \"" + entry.key + "\": its size or hash does not match the catalogue");
            return;
        }
        PackagePtr package;
        try {
            package = ContentPackage::Parse(entry.key, bytes);
        } catch (const std::exception& e) {
            Fail(load, "refused package \"" + entry.key + "\": " + e.what());
            return;
        }
        // Written only after the hash check and the parse have passed. Bytes that came from the
        // cache are not written back.
        if (downloaded) cache.Write(entry, bytes);
        RegisterPictureAssets(*package);
        RegisterClipAssets(*package);
        // The package is stored and the load forgotten before the promise resolves, so a handler
        // that asks for the same package again finds it in memory.
        loaded[entry.key] = Loaded{entry.sha256, package};
        Forget(load);
        load->progress->downloadedBytes = load->progress->totalBytes;
        load->promise.Resolve(package);
    }

    void Fail(const std::shared_ptr<PackageLoad>& load, const std::string& why) {
        Forget(load);
        Log::Warning("Content: " + why);
        load->promise.Reject("Content: " + why);
    }

    // Compares the pointer as well as the key: a load that was replaced by one with another hash
    // must not erase its successor.
    void Forget(const std::shared_ptr<PackageLoad>& load) {
        auto it = inflight.find(load->entry.key);
        if (it != inflight.end() && it->second == load) inflight.erase(it);
    }

    // Expects a pending catalogLoad. It is cleared before the promise settles, so a handler can
    // start a new load. With no fetched text, fetchError explains why and the cached copy is
    // tried.
    void FinishCatalogLoad(std::optional<std::string> fetched, const std::string& fetchError) {
        Promise<void> promise = *catalogLoad;
        catalogLoad.reset();
        std::string problem = fetchError;
        if (fetched) {
            try {
                // Parse runs before the assignment, so text that fails to parse leaves the current
                // catalogue in place.
                catalog = ContentCatalog::Parse(*fetched);
                cache.WriteCatalog(*fetched);
                promise.Resolve();
                return;
            } catch (const std::exception& e) {
                problem = e.what();
            }
        }
        if (auto cached = cache.ReadCatalog()) {
            try {
                catalog = ContentCatalog::Parse(*cached);
                Log::Warning("Content: using the cached content catalogue (" + problem + ")");
                promise.Resolve();
                return;
            } catch (const std::exception&) {
            }
        }
        Log::Warning("Content: could not load the content catalogue: " + problem);
        promise.Reject("Content: could not load the content catalogue: " + problem);
    }

    // The flag is set first because the queued closures and fetch callbacks test it. Requests
    // still in the queue reject during RunDeferred, then those waiting on a package, then those
    // waiting on the catalogue.
    void ShutDown() {
        shutDown = true;
        if (hook) FrameLoop::RemoveHook(hook);
        hook = 0;
        RunDeferred();  // each request sees the shut-down and rejects
        // Moved to a local map so that handlers run by Reject cannot alter the map being walked.
        auto pending = std::move(inflight);
        inflight.clear();
        for (auto& [key, load] : pending) load->promise.Reject(ShutDownMessage);
        if (catalogLoad) {
            Promise<void> p = *catalogLoad;
            catalogLoad.reset();
            p.Reject(ShutDownMessage);
        }
    }
};

ContentSystem::ContentSystem(ContentSettings settings) : _state(std::make_shared<State>(std::move(settings))) {
    std::weak_ptr<State> weak = _state;
    // The hook holds the state weakly, so registering it does not extend the system's life.
    _state->hook = FrameLoop::AddHook(LoopPhase::Poll, "Content", [weak] {
        if (auto s = weak.lock()) s->RunDeferred();
    });
}

// Shuts down explicitly, since a callback that has locked the state could keep it alive a little
// longer than this object.
ContentSystem::~ContentSystem() { _state->ShutDown(); }

Promise<void> ContentSystem::LoadCatalog() {
    auto& s = *_state;
    if (s.catalogLoad) return *s.catalogLoad;
    Promise<void> promise;
    // Set at once, not in the deferred part. A request queued earlier in the same frame then sees
    // a pending load when it runs, and waits instead of rejecting.
    s.catalogLoad = promise;
    if (!s.settings.fetcher || s.settings.baseUrl.empty()) {
        s.Defer([weak = std::weak_ptr<State>(_state)] {
            if (auto self = weak.lock(); self && !self->shutDown && self->catalogLoad) self->FinishCatalogLoad(std::nullopt, "no content address is set");
        });
        return promise;
    }
    std::weak_ptr<State> weak = _state;
    auto once = std::make_shared<bool>(false);
    // Deferred so that a fetcher answering at once still settles after this call returns.
    s.Defer([weak, once] {
        // SetCatalog may have settled the load before this runs, and then no fetch is needed.
        auto self = weak.lock();
        if (!self || self->shutDown || !self->catalogLoad) return;
        self->settings.fetcher->Fetch(
            self->settings.baseUrl + "/catalog.json", MaxCatalogBytes,
            [weak, once](FetchResult result) {
                if (*once) return;
                *once = true;
                auto st = weak.lock();
                if (!st || st->shutDown || !st->catalogLoad) return;
                // The limit passed to Fetch is checked again on the result, so a fetcher that
                // ignores it cannot get a larger catalogue parsed.
                if (result.ok && result.bytes.size() <= MaxCatalogBytes)
                    st->FinishCatalogLoad(result.bytes, "");
                else
                    st->FinishCatalogLoad(std::nullopt, result.ok ? "the catalogue is too large" : result.error);
            },
            [](uint64_t, uint64_t) {});
    });
    return promise;
}

void ContentSystem::SetCatalog(ContentCatalog catalog) {
    _state->catalog = std::move(catalog);
    // A pending load counts as done, since a catalogue is now there. Clearing catalogLoad first
    // also makes a fetch result that arrives with no load pending go unused.
    if (_state->catalogLoad) {
        Promise<void> p = *_state->catalogLoad;
        _state->catalogLoad.reset();
        p.Resolve();
    }
}

const ContentCatalog* ContentSystem::Catalog() const { return _state->catalog ? &*_state->catalog : nullptr; }

const std::string& ContentSystem::CacheFolder() const { return _state->cache.Folder(); }

Promise<uint64_t> ContentSystem::GetDownloadSize(std::vector<std::string> keys) {
    auto op = std::make_shared<ContentOperation<uint64_t>>();
    _state->Start(op, [op, keys](State& s) {
        std::unordered_set<std::string> counted;
        uint64_t bytes = 0;
        for (const auto& key : keys)
            for (const CatalogEntry* entry : s.Select(key))
                if (counted.insert(entry->key).second && !s.IsCached(*entry)) bytes += entry->size;
        op->Resolve(bytes);
    });
    return op->Completion();
}

std::shared_ptr<ContentOperation<std::vector<ResourceLocation>>> ContentSystem::LoadResourceLocations(std::string keyOrLabel) {
    auto op = std::make_shared<ContentOperation<std::vector<ResourceLocation>>>();
    _state->Start(op, [op, keyOrLabel](State& s) {
        std::vector<ResourceLocation> locations;
        for (const CatalogEntry* entry : s.Select(keyOrLabel)) {
            for (const auto& name : entry->templates) locations.push_back({entry->key, name, ResourceType::Template});
            for (const auto& name : entry->assets) locations.push_back({entry->key, name, ResourceType::DataAsset});
        }
        op->Resolve(std::move(locations));
    });
    return op;
}

std::shared_ptr<ContentOperation<std::vector<PackagePtr>>> ContentSystem::LoadPackages(std::string keyOrLabel) {
    auto op = std::make_shared<ContentOperation<std::vector<PackagePtr>>>();
    _state->Start(op, [op, keyOrLabel](State& s) {
        std::vector<Promise<PackagePtr>> loads;
        for (const CatalogEntry* entry : s.Select(keyOrLabel)) {
            auto load = s.LoadPackage(*entry);
            // Joining a running load also takes over its bytes: with 400 of 1000 already received
            // for another request, this one starts at 0.4.
            op->AddDownload(load->progress);
            loads.push_back(load->promise);
        }
        All(loads).Then([op](const std::vector<PackagePtr>& packages) { op->Resolve(packages); },
                        [op](const Error& error) { op->Reject(error); });
    });
    return op;
}

std::shared_ptr<ContentOperation<GameObject*>> ContentSystem::Instantiate(ResourceLocation location, GameObject* parent) {
    auto op = std::make_shared<ContentOperation<GameObject*>>();
    // The parent may be destroyed during the download. An empty handle alone could also mean that
    // none was given, so hasParent tells the two apart.
    Handle<GameObject> parentHandle(parent);
    const bool hasParent = parent != nullptr;
    _state->Start(op, [op, location, parentHandle, hasParent](State& s) {
        auto load = s.LoadPackage(s.Require(location.packageKey));
        op->AddDownload(load->progress);
        load->promise.Then(
            [op, location, parentHandle, hasParent](const PackagePtr& package) {
                if (hasParent && !parentHandle) {
                    op->Reject(MakeError("Content: the parent of \"" + location.name + "\" was destroyed"));
                    return;
                }
                // Start's try block may have ended long before this handler runs, so build errors
                // have to become a rejection here.
                try {
                    op->Resolve(package->Instantiate(location.name, parentHandle.Get()));
                } catch (const std::exception& e) {
                    op->Reject(MakeError(std::string("Content: cannot instantiate \"") + location.name + "\": " + e.what()));
                }
            },
            [op](const Error& error) { op->Reject(error); });
    });
    return op;
}

std::shared_ptr<ContentOperation<nlohmann::json>> ContentSystem::LoadAsset(ResourceLocation location) {
    auto op = std::make_shared<ContentOperation<nlohmann::json>>();
    _state->Start(op, [op, location](State& s) {
        auto load = s.LoadPackage(s.Require(location.packageKey));
        op->AddDownload(load->progress);
        load->promise.Then(
            [op, location](const PackagePtr& package) {
                // Points into the package, which the handler's argument keeps alive while the
                // value is passed on.
                const nlohmann::json* asset = package->Asset(location.name);
                if (!asset)
                    op->Reject(MakeError("Content: package \"" + location.packageKey + "\" has no asset \"" + location.name + "\""));
                else
                    op->Resolve(*asset);
            },
            [op](const Error& error) { op->Reject(error); });
    });
    return op;
}

namespace {
std::shared_ptr<ContentSystem>& MainSystem() {
    static std::shared_ptr<ContentSystem> main;
    return main;
}
}  // namespace

// The raw pointer does not keep the system alive. SetMain drops the previous instance, which shuts
// down if nobody else owns it.
ContentSystem* ContentSystem::Main() { return MainSystem().get(); }
void ContentSystem::SetMain(std::shared_ptr<ContentSystem> system) { MainSystem() = std::move(system); }

}  // namespace Engine::Content
