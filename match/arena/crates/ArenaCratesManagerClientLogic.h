#pragma once
// The client half of the crates: the crates shown, as records (headless; the presentation
// draws them). Announcements that arrive before the client's basic assets are loaded are
// queued (creations in order, the latest HP and visibility per crate, destroyed ids) and
// applied once; later ones at once. Unknown ids are skipped.
#include <functional>
#include <map>
#include <vector>

#include <glm/vec3.hpp>

#include "match/core/data/ArenaContentData.h"

namespace Ruvo::Match {

struct ClientArenaCrate {
    int Id = 0;
    glm::vec3 Position{0.0f};
    int Hp = 0;
    int HpMax = 0;
    Data::ArenaCrateType Type{};
    bool IsVisible = true;
};

class ArenaCratesManagerClientLogic {
public:
    struct ClientCreationData {
        int Id = 0;
        glm::vec3 Position{0.0f};
        int Hp = 0;
        int HpMax = 0;
        Data::ArenaCrateType Type{};
        bool IsVisible = true;
    };

    // The four announcements; `assetsLoaded` is the client's basic-assets state at arrival.
    void OnCrateCreated(const ClientCreationData& data, bool assetsLoaded);
    void CrateHpUpdate(int id, int hp, bool assetsLoaded);
    // `destroyerEntity`: the network entity id of the player whose hit destroyed it (0: none).
    // On a process that presents the match, a crate destroyed in view shows its kind's destroyed
    // effect under the arena, and one destroyed by the local player during the match tells the
    // match effects (LocalPlayerDestroyedCrate).
    void CrateDestroyed(int id, bool assetsLoaded, unsigned int destroyerEntity = 0);
    void UpdateCrateVisibility(int id, bool isVisible, bool assetsLoaded);
    // Once the basic assets are loaded.
    void CreatePendingCrates();

    // Does nothing for an HP of 0 or less.
    void CreateSingleCrate(const ClientCreationData& data);
    const ClientArenaCrate* GetCrateById(int id) const;
    bool IsCrateVisibleToLocalPlayer(int id) const;
    const std::vector<ClientArenaCrate>& Crates() const { return _crates; }

    // On a client connected to a remote server: told of each crate shown and of each crate
    // gone, for the crates' aiming copies (none set: nothing is told).
    std::function<void(const ClientArenaCrate&)> CrateShown;
    std::function<void(int id)> CrateGone;
    size_t PendingCreations() const { return _pendingCratesForCreation.size(); }

private:
    ClientArenaCrate* Find(int id);
    static void ShowDestroyed(const ClientArenaCrate& crate, unsigned int destroyerEntity);

    std::vector<ClientCreationData> _pendingCratesForCreation;
    std::map<int, int> _pendingCratesHp;
    std::map<int, bool> _pendingDestroyedCrateIds;
    std::map<int, bool> _pendingVisiblityUpdates;
    std::vector<ClientArenaCrate> _crates;
};

}  // namespace Ruvo::Match
