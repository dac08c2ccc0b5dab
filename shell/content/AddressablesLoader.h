#pragma once
// The one component that loads the downloadable content: characters, weapons and character
// skins, each type once per process by its content label, every template of the label
// instantiated under the persistent game-data object. It reports the download size, feeds
// the download overlay while bytes come in, retries a failed start and tells listeners when a
// type, and when characters and weapons together, are ready.
//
// The content comes through the engine's content system: the main one when it is set, or one
// made over the HTTP client for Bootstrap.ADDRESSABLES_LOAD_PATH (and set as main), whose
// catalogue is read before the first request.
//
//   AddressablesLoader::GetOrCreate()->LoadAssets(AddressableType::Ruvan).Then(...);
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contracts/shell/ClientStartupHooks.h"
#include "engine/content/ContentSystem.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Promise.h"
#include "engine/core/Routine.h"
#include "foundation/game/CallbackList.h"
#include "shell/content/AddressableStatusData.h"
#include "shell/content/AddressableType.h"

namespace Ruvo::Addressables {

class AddressablesLoader : public Engine::Component {
public:
    static constexpr int32_t LOADING_MAX_TRIES = 3;
    static constexpr float RETRY_LOADING_DELAY = 3.0f;
    static constexpr float RUVAN_LOADING_GRACE_PERIOD = 2.0f;
    static constexpr float LOADING_PROGRESS_UPDATE_INTERVAL = 0.1f;
    static constexpr float LOADING_PROGRESS_DELAY_BEFORE_CLOSE = 0.5f;
    static constexpr int32_t KB_SIZE_IN_BYTES = 1024;
    static constexpr int32_t MB_SIZE_IN_BYTES = 1048576;
    static constexpr float INSTANTIATE_RESOURCE_DELAY = 0.5f;
    // The pause between a type's last instance and its promise.
    static constexpr float LOADING_COMPLETED_SETTLE_DELAY = 0.2f;

    // A type's load completed.
    static inline Ruvo::Infrastructure::Event<AddressablesLoader, AddressableType> OnAddressableLoaded;
    // Characters and weapons are both loaded (raised 2 s after the last of their instances).
    static inline Ruvo::Infrastructure::Event<AddressablesLoader> OnRuvansAndWeaponsLoaded;

    using ContentSystemSource = std::function<std::shared_ptr<Engine::Content::ContentSystem>()>;

    static AddressablesLoader* Instance() { return _instance.Get(); }
    // The live instance, made on a persistent object of its own when there is none.
    static AddressablesLoader* GetOrCreate();
    // Where the loader takes its content system from (tests hand in one over a fake
    // fetcher); none restores the default. Throwing counts as a failed start.
    static void SetContentSystemSource(ContentSystemSource source);

    void Awake() override;
    void OnDestroy() override;

    // The bytes still to download of "Ruvan", "RuvanSkin" and "Weapon" together; never rejected
    // (a failed query is logged and reads as cached).
    Engine::Promise<AddressablesDownloadSizeData> GetDownloadSize();
    // Resolves when the type's load completes; the same promise for every call while its
    // record lives. Rejects with the error when the load fails or is abandoned.
    Engine::Promise<void> LoadAssets(AddressableType type);
    bool AreRuvansAndWeaponsLoaded() const;
    bool AreSkinsLoaded() const;
    bool AreAllAddressablesLoaded() const;
    // Shows the waiting pop-up until characters and weapons are loaded, then runs the action.
    void OpenLoadingRuvansPopup(std::function<void()> loadedAction);

    // The size record of a byte count: KB below 1 MB, else MB, each rounded up.
    static AddressablesDownloadSizeData DownloadSizeFromBytes(uint64_t bytes);
    // While the start-up chain runs always; else never in a match; else only on the screens
    // where new objects do no harm ("Menu", "Characters", "MatchScoreScreen", "Tournament Info").
    static bool CanInstantiatingResourcesAtThisMoment();

    // The live records, in the order their types were first requested.
    const std::vector<std::shared_ptr<AddressableStatusData>>& Records() const { return _addressablesStatus; }
    const AddressableStatusData* Record(AddressableType type) const;
    bool ProgressRoutineRunning() const { return _progressRoutine.IsRunning(); }

    // Forgets the content source and the class-wide listeners (a fresh process; tests).
    static void ResetProcessState();

private:
    friend class AddressableStatusData;

    // The content system, made on first use; throws when there is none to be had.
    Engine::Content::ContentSystem& Content();
    // Starts reading the catalogue unless it is read or being read.
    void EnsureCatalog();
    // Ends a record's load with the error: drops it and rejects its promise.
    void FailLoad(const std::shared_ptr<AddressableStatusData>& record, const Engine::Error& error);
    bool IsComplete(AddressableType type) const;
    static void RaiseRuvansAndWeaponsLoaded() { OnRuvansAndWeaponsLoaded.InvokeGuarded("OnRuvansAndWeaponsLoaded"); }
    // Adds up the download of the incomplete records and shows it; true when every record is
    // complete.
    bool ProgressStep();

    Engine::Routine CompletionRoutine(std::shared_ptr<AddressableStatusData> record);
    Engine::Routine ProgressRoutine();
    Engine::Routine WaitForRuvansAndWeapons(std::function<void()> loadedAction);
    static Engine::Routine InstantiateRoutine(std::shared_ptr<AddressableStatusData> record,
                                              Engine::Content::ResourceLocation location);

    static inline Engine::Handle<AddressablesLoader> _instance;
    static inline ContentSystemSource _contentSource;
    std::vector<std::shared_ptr<AddressableStatusData>> _addressablesStatus;
    Engine::RoutineHandle _progressRoutine;
    std::shared_ptr<Engine::Content::ContentSystem> _content;
    std::optional<Engine::Promise<void>> _catalogLoad;
};

}  // namespace Ruvo::Addressables
