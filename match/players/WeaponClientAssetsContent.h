#pragma once
// The weapons' client assets (model and clip names) that the game's own content gives, for the
// characters whose content did not bring them: one file of weapon asset records, read once per
// process and filed on each character whose weapon has no clips yet. A process that presents
// nothing keeps its weapons bare.
#include <string>

namespace Ruvo::Match {

struct WeaponClientAssetsContent {
    // Under the content root: an array of weapon asset records, one per character id.
    static constexpr const char* File = "Weapons/WeaponClientAssets";
    // Files the content's assets on `ruvanId`'s weapon when it has no shot clip. False when
    // nothing was filed (no such record, already given, or nothing presents).
    static bool ApplyIfMissing(const std::string& ruvanId);
};

}  // namespace Ruvo::Match
