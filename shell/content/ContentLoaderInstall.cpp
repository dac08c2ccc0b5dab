/*
 * Connects the start-up's content hooks to the loader and the loading screen's move hooks to the
 * download overlay. Requests for content or its size go through Loader, which makes both objects
 * when needed; the other hooks only use what already exists.
 */
#include "shell/content/ContentLoaderInstall.h"

#include "contracts/shell/ClientStartupHooks.h"
#include "contracts/shell/ContentDownloadOverlayHooks.h"
#include "shell/content/AddressablesLoader.h"
#include "shell/content/AddressablesLoadingOverlayManager.h"

namespace Ruvo::Addressables {

namespace {

AddressablesLoader& Loader() {
    // The overlay exists before the first load can report progress to it.
    Ruvo::UI::AddressablesLoadingOverlayManager::GetOrCreate();
    return *AddressablesLoader::GetOrCreate();
}

}  // namespace

void InstallContentLoader() {
    // An unknown label is rejected before Loader is called, so it creates neither the loader nor
    // the overlay.
    ClientStartupHooks::LoadContent = [](const std::string& contentType) -> Engine::Promise<void> {
        const auto type = AddressableTypeFromLabel(contentType);
        if (!type) return Engine::Promise<void>::Rejected("No downloadable content of type " + contentType);
        return Loader().LoadAssets(*type);
    };
    // Asking must not create a loader, so having none simply reads as not loaded.
    ClientStartupHooks::IsRuvanAndWeaponContentLoaded = [] {
        const AddressablesLoader* loader = AddressablesLoader::Instance();
        return loader && loader->AreRuvansAndWeaponsLoaded();
    };
    ClientStartupHooks::GetContentDownloadSize = [] { return Loader().GetDownloadSize(); };
    // Without an overlay there is nothing to move, and the call does nothing.
    ContentDownloadOverlayHooks::MoveToTopRight = [](bool isImmediate) {
        if (auto* overlay = Ruvo::UI::AddressablesLoadingOverlayManager::Instance()) overlay->MoveToTopRight(isImmediate);
    };
    ContentDownloadOverlayHooks::MoveToBottomCenter = [](bool isImmediate) {
        if (auto* overlay = Ruvo::UI::AddressablesLoadingOverlayManager::Instance())
            overlay->MoveToBottomCenter(isImmediate);
    };
}

}  // namespace Ruvo::Addressables
