/*
 * Loads content types by label, shows their progress and answers questions about download size and
 * completeness. LoadAssets finds or makes the record of a type, whose Load calls back into
 * EnsureCatalog and CompletionRoutine. InstantiateRoutine creates a template once the current
 * screen permits, and CompletionRoutine settles the promise when the counts match. These steps
 * share the record list: ProgressRoutine polls it for the overlay, and FailLoad takes a broken
 * record out of it. Awake registers the single instance, and the content system is obtained on
 * first use.
 */
#include "shell/content/AddressablesLoader.h"

#include <cmath>
#include <stdexcept>

#include "contracts/match/MatchServiceHooks.h"
#include "contracts/shell/ContentLoaderHooks.h"
#include "engine/content/HttpContentFetcher.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/http/HttpClient.h"
#include "shell/bootstrap/Bootstrap.h"
#include "shell/bootstrap/ClientStartupState.h"
#include "shell/content/AddressablesLoadingOverlayManager.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "shell/ui/GenericPopupManager.h"

namespace Ruvo::Addressables {

namespace {

// The HTTP fetcher with its own client, polled from the frame loop for as long as the content
// system that holds it lives.
class OwnedHttpFetcher final : public Engine::Content::IContentFetcher {
public:
    OwnedHttpFetcher() : _client(std::make_unique<Engine::HttpClient>()), _fetcher(*_client) {
        _client->AttachToFrameLoop();
    }
    void Fetch(const std::string& url, uint64_t maxBytes, DoneCallback onDone, ProgressCallback onProgress) override {
        _fetcher.Fetch(url, maxBytes, std::move(onDone), std::move(onProgress));
    }

private:
    // Must stay declared before _fetcher: members are built in declaration order and _fetcher is
    // made from *_client. Destruction runs in reverse, so the client also outlives the fetcher.
    std::unique_ptr<Engine::HttpClient> _client;
    Engine::Content::HttpContentFetcher _fetcher;
};

// The engine's main content system, or one made over the HTTP client for the content address
// (and set as main).
std::shared_ptr<Engine::Content::ContentSystem> DefaultContentSystem() {
    // The main system belongs to someone else, so the shared pointer gets a deleter that does
    // nothing; releasing it here must not destroy the system.
    if (auto* main = Engine::Content::ContentSystem::Main())
        return std::shared_ptr<Engine::Content::ContentSystem>(main, [](Engine::Content::ContentSystem*) {});
    const std::string address = Bootstrap::ADDRESSABLES_LOAD_PATH();
    // Inside a record's Load this counts as a failed start and is retried; in GetDownloadSize it
    // ends in the default size data.
    if (address.empty()) throw std::runtime_error("no content address is set");
    auto system = std::make_shared<Engine::Content::ContentSystem>(
        Engine::Content::ContentSettings{address, "", std::make_shared<OwnedHttpFetcher>()});
    Engine::Content::ContentSystem::SetMain(system);
    return system;
}

}  // namespace

AddressablesLoader* AddressablesLoader::GetOrCreate() {
    if (auto* loader = Instance()) return loader;
    auto* object = Engine::GameObject::Create("AddressablesLoader");
    Engine::SceneManager::DontDestroyOnLoad(object);
    return object->AddComponent<AddressablesLoader>();
}

void AddressablesLoader::SetContentSystemSource(ContentSystemSource source) { _contentSource = std::move(source); }

void AddressablesLoader::ResetProcessState() {
    _contentSource = {};
    _instance.Reset();
    OnAddressableLoaded.Clear();
    OnRuvansAndWeaponsLoaded.Clear();
}

void AddressablesLoader::Awake() {
    // A second loader removes its whole object and returns before it can replace the registered
    // instance.
    if (Instance() && Instance() != this) {
        Engine::Log::Info("Destroying duplicate of AddressablesLoader");
        Engine::Destroy(&GetGameObject());
        return;
    }
    _instance = Engine::Handle<AddressablesLoader>(this);
    Engine::SceneManager::DontDestroyOnLoad(&GetGameObject());
}

void AddressablesLoader::OnDestroy() {
    // A destroyed duplicate also comes through here and must not clear the handle of the loader
    // that stays.
    if (Instance() == this) _instance.Reset();
}

Engine::Content::ContentSystem& AddressablesLoader::Content() {
    if (!_content) {
        // A source set through SetContentSystemSource takes precedence over the default. The
        // result is kept, so changing the source later does not affect a loader that already has
        // its system.
        _content = _contentSource ? _contentSource() : DefaultContentSystem();
        if (!_content) throw std::runtime_error("no content system");
    }
    return *_content;
}

void AddressablesLoader::EnsureCatalog() {
    Engine::Content::ContentSystem& content = Content();
    // A finished or pending catalogue load is reused; only a rejected one is started again, which
    // lets a retried request recover from an earlier failure.
    if (content.Catalog() || (_catalogLoad && !_catalogLoad->IsRejected())) return;
    _catalogLoad = content.LoadCatalog();
    // The content system logs the failure; the requests waiting for the catalogue report it.
    _catalogLoad->Catch([](const Engine::Error&) {});
}

// Rounds up, so a single byte shows as 1 KB and never as 0. Sizes below one megabyte are given in
// KB, the rest in MB. Zero bytes gives size 0 in KB with IsCached set, meaning nothing is left to
// download.
AddressablesDownloadSizeData AddressablesLoader::DownloadSizeFromBytes(uint64_t bytes) {
    AddressablesDownloadSizeData data;
    const float size = static_cast<float>(bytes);
    if (bytes < static_cast<uint64_t>(MB_SIZE_IN_BYTES)) {
        data.Size = static_cast<int32_t>(std::ceil(size / static_cast<float>(KB_SIZE_IN_BYTES)));
        data.SizeType = "KB";
    } else {
        data.Size = static_cast<int32_t>(std::ceil(size / static_cast<float>(MB_SIZE_IN_BYTES)));
        data.SizeType = "MB";
    }
    data.IsCached = bytes == 0;
    return data;
}

Engine::Promise<AddressablesDownloadSizeData> AddressablesLoader::GetDownloadSize() {
    Engine::Promise<AddressablesDownloadSizeData> out;
    // Failures resolve with default data instead of rejecting, so a caller needs no error path.
    // Both the rejected query and a throw during set-up end here.
    auto cached = [out](const std::string& why) mutable {
        Engine::Log::Error("Could not get the download size of the addressables: " + why);
        out.Resolve(AddressablesDownloadSizeData{});
    };
    try {
        Engine::Content::ContentSystem& content = Content();
        EnsureCatalog();
        content.GetDownloadSize({"Ruvan", "RuvanSkin", "Weapon"})
            .Then([out](uint64_t bytes) mutable { out.Resolve(DownloadSizeFromBytes(bytes)); },
                  [cached](const Engine::Error& error) mutable { cached(Engine::ErrorMessage(error)); });
    } catch (const std::exception& e) {
        cached(e.what());
    }
    return out;
}

Engine::Promise<void> AddressablesLoader::LoadAssets(AddressableType type) {
    const std::string typeName = AddressableTypeName(type);
    for (const auto& record : _addressablesStatus) {
        // At most one record exists per type, and completed ones stay listed. A repeated request,
        // even after the load has finished, gets the same promise; only a type removed by FailLoad
        // starts again.
        if (record->Type() != type) continue;
        Engine::Log::Info("Loading of addressables of type " + typeName + " was already requested");
        return record->LoadPromise;
    }
    Engine::Log::Info("Loading addressables of type " + typeName);
    auto record = std::make_shared<AddressableStatusData>(type, AddressableLabel(type), *this);
    _addressablesStatus.push_back(record);
    Engine::Promise<void> promise = record->LoadPromise;
    record->Load();
    // One progress routine serves the whole list, so a second type joins the one already running.
    // Load can fail at once, and a record dropped that way needs no progress display.
    if (!_progressRoutine.IsRunning() && !record->Dropped()) _progressRoutine = StartRoutine(ProgressRoutine());
    return promise;
}

const AddressableStatusData* AddressablesLoader::Record(AddressableType type) const {
    for (const auto& record : _addressablesStatus)
        if (record->Type() == type) return record.get();
    return nullptr;
}

bool AddressablesLoader::IsComplete(AddressableType type) const {
    // A type that was never requested, or was removed after a failure, has no record and counts as
    // not complete.
    const AddressableStatusData* record = Record(type);
    return record && record->LoadingCompleted();
}

bool AddressablesLoader::AreRuvansAndWeaponsLoaded() const {
    return IsComplete(AddressableType::Ruvan) && IsComplete(AddressableType::Weapon);
}

bool AddressablesLoader::AreSkinsLoaded() const { return IsComplete(AddressableType::RuvanSkin); }

bool AddressablesLoader::AreAllAddressablesLoaded() const { return AreRuvansAndWeaponsLoaded() && AreSkinsLoaded(); }

// Start-up permits instantiation regardless of the screen. Afterwards a running match, or a local
// one starting or active, forbids it, and otherwise only the four screens named here allow it.
bool AddressablesLoader::CanInstantiatingResourcesAtThisMoment() {
    if (ClientStartupState::IsExecuting()) return true;
    if (MatchServiceHooks::IsInMatch() || ContentLoaderHooks::IsLocalMatchStartingOrActive()) return false;
    const std::string& screen = Ruvo::Helpers::RuvoScenesManager::CurrentOpenedSceneName();
    return screen == "Menu" || screen == "Characters" || screen == "MatchScoreScreen" || screen == "Tournament Info";
}

void AddressablesLoader::FailLoad(const std::shared_ptr<AddressableStatusData>& record, const Engine::Error& error) {
    // Several templates of one record can fail separately; Drop returns true only for the first,
    // so the failure is logged and the promise rejected once.
    if (!record->Drop()) return;
    const std::string message = Engine::ErrorMessage(error);
    Engine::Log::Error("Loading addressables of type " + AddressableTypeName(record->Type()) + " failed: " + message);
    std::erase(_addressablesStatus, record);
    // While other records remain, the routine and the overlay go on for them.
    if (_addressablesStatus.empty() && _progressRoutine.IsRunning()) {
        StopRoutine(_progressRoutine);
        _progressRoutine = {};
        if (auto* overlay = Ruvo::UI::AddressablesLoadingOverlayManager::Instance()) overlay->Hide();
    }
    // Rejected last, when the record is already off the list, so a handler that calls LoadAssets
    // again gets a new record and not this one.
    record->LoadPromise.Reject(error);
}

// Waits in two stages, because TotalAssets means nothing until the locations are known. A label
// with no locations passes the second loop at once and completes after the settle delay. The
// dropped check in each loop ends the routine after a failure, which FailLoad has then already
// reported.
Engine::Routine AddressablesLoader::CompletionRoutine(std::shared_ptr<AddressableStatusData> record) {
    while (!record->LocationsLoaded) {
        if (record->Dropped()) co_return;
        co_await Engine::NextFrame{};
    }
    while (record->AssestLoaded < record->TotalAssets) {
        if (record->Dropped()) co_return;
        co_await Engine::NextFrame{};
    }
    co_await Engine::WaitForSeconds{LOADING_COMPLETED_SETTLE_DELAY};
    // Checked again because the record may have been dropped during the delay; its promise must
    // not be resolved after that.
    if (record->Dropped()) co_return;
    record->LoadPromise.Resolve();
    OnAddressableLoaded.InvokeGuarded("OnAddressableLoaded", record->Type());
}

Engine::Routine AddressablesLoader::InstantiateRoutine(std::shared_ptr<AddressableStatusData> record,
                                                       Engine::Content::ResourceLocation location) {
    // Polls at an interval until the screen permits the work, so a template found during a match
    // waits until the player is back on a suitable screen.
    while (!CanInstantiatingResourcesAtThisMoment()) {
        co_await Engine::WaitForSeconds{INSTANTIATE_RESOURCE_DELAY};
        if (record->Dropped()) co_return;
    }
    // Looked up after the wait, since the loader may have been destroyed in the meantime.
    AddressablesLoader* loader = record->_loader.Get();
    if (record->Dropped() || !loader) co_return;
    auto operation = loader->Content().Instantiate(location, nullptr);
    // Kept so that ProgressStep can read the operation's download bytes.
    record->AddSceneObjectAsyncOperationHandler(operation);
    operation->Completion().Then([record](Engine::GameObject* instance) { record->OnInstanceReady(instance); },
                                 [record](const Engine::Error& error) {
                                     if (auto* l = record->_loader.Get()) l->FailLoad(record, error);
                                 });
}

// Sums bytes over the operations of unfinished records and returns true once every record is
// complete. Two operations at 30 of 100 and 50 of 100 bytes show 80 / 200 = 0.4. Finished records
// leave both sums, so the fraction covers the remaining work and can move back when a type
// completes.
bool AddressablesLoader::ProgressStep() {
    if (_addressablesStatus.empty()) return false;
    uint64_t total = 0, downloaded = 0;
    size_t complete = 0;
    for (const auto& record : _addressablesStatus) {
        if (record->LoadingCompleted()) {
            ++complete;
            continue;
        }
        for (const auto& handle : record->SceneObjectsAsyncOpHandlers()) {
            const Engine::Content::DownloadStatus status = handle->GetDownloadStatus();
            total += status.totalBytes;
            downloaded += status.downloadedBytes;
        }
    }
    // With no bytes to fetch the overlay is left alone, which also avoids a division by zero.
    if (total > 0) {
        if (auto* overlay = Ruvo::UI::AddressablesLoadingOverlayManager::Instance()) {
            if (!overlay->IsVisible()) overlay->Show();
            overlay->UpdateProgress(static_cast<float>(static_cast<double>(downloaded) / static_cast<double>(total)));
        }
    }
    return complete == _addressablesStatus.size();
}

Engine::Routine AddressablesLoader::ProgressRoutine() {
    for (;;) {
        if (ProgressStep()) {
            co_await Engine::WaitForSeconds{LOADING_PROGRESS_DELAY_BEFORE_CLOSE};
            // Cleared so that the next LoadAssets sees no running routine and starts a new one.
            _progressRoutine = {};
            if (auto* overlay = Ruvo::UI::AddressablesLoadingOverlayManager::Instance()) overlay->Hide();
            co_return;
        }
        co_await Engine::WaitForSeconds{LOADING_PROGRESS_UPDATE_INTERVAL};
    }
}

void AddressablesLoader::OpenLoadingRuvansPopup(std::function<void()> loadedAction) {
    if (auto* popup = Ruvo::UI::GenericPopupManager::NoButtonsPopup())
        popup->Open("LOADING CONTENT", "Please wait...", "OK", true);
    StartRoutine(WaitForRuvansAndWeapons(std::move(loadedAction)));
}

Engine::Routine AddressablesLoader::WaitForRuvansAndWeapons(std::function<void()> loadedAction) {
    while (!AreRuvansAndWeaponsLoaded()) co_await Engine::NextFrame{};
    if (auto* popup = Ruvo::UI::GenericPopupManager::NoButtonsPopup()) popup->CloseManually();
    // Calling an empty std::function would throw, so the action may be left out.
    if (loadedAction) loadedAction();
}

}  // namespace Ruvo::Addressables
