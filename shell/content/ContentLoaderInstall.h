#pragma once
// The client's install of the content loader and its download overlay behind the start-up's
// content hooks (ClientStartupHooks: LoadContent, IsRuvanAndWeaponContentLoaded,
// GetContentDownloadSize) and the loading screen's overlay moves (ContentDownloadOverlayHooks).
// Idempotent. The loader and the overlay are made on first use.
namespace Ruvo::Addressables {

void InstallContentLoader();

}  // namespace Ruvo::Addressables
