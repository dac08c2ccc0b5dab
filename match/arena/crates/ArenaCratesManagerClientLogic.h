#pragma once
// The client half of the crates: the crates shown, each a record with the model of its kind
// (the kind's model template, made under the arena where the process presents the match and
// the template is registered). A model that carries an EnvironmentAssetHandler is faded in and
// out with the crate's visibility and flashed when the crate loses HP; one without is switched
// on and off. A destroyed crate's model goes with it. Announcements that arrive before the
// client's basic assets are loaded are queued (creations in order, the latest HP and visibility
// per crate, destroyed ids) and applied once; later ones at once. Unknown ids are skipped.
#include <functional>
#include <map>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "match/core/data/ArenaContentData.h"

class EnvironmentAssetHandler;

namespace Ruvo::Match {

struct ClientArenaCrate {
    int Id = 0;
    glm::vec3 Position{0.0f};
    int Hp = 0;
    int HpMax = 0;
    Data::ArenaCrateType Type{};
    bool IsVisible = true;
    // The kind's model (none on a process that does not present the match, or when the kind's
    // template is not registered) and the handler it carries, if any.
    Engine::Handle<Engine::GameObject> Model;
    Engine::Handle<EnvironmentAssetHandler> AssetHandler;
};

class ArenaCratesManagerClientLogic {
public:
    // The fade time handed to a model's environment asset handler.
    static constexpr float CRATE_FADE_DURATION = 0.3f;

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
    // Destroys every crate's model (the manager going).
    void DestroyModels();

    // On a client connected to a remote server: told of each crate shown and of each crate
    // gone, for the crates' aiming copies (none set: nothing is told).
    std::function<void(const ClientArenaCrate&)> CrateShown;
    std::function<void(int id)> CrateGone;
    size_t PendingCreations() const { return _pendingCratesForCreation.size(); }

private:
    ClientArenaCrate* Find(int id);
    static void ShowDestroyed(const ClientArenaCrate& crate, unsigned int destroyerEntity);
    static void MakeModel(ClientArenaCrate& crate);
    // Ignored for a crate whose HP is 0 or less.
    static void SetVisibility(ClientArenaCrate& crate, bool isVisible, bool useAnimation);

    std::vector<ClientCreationData> _pendingCratesForCreation;
    std::map<int, int> _pendingCratesHp;
    std::map<int, bool> _pendingDestroyedCrateIds;
    std::map<int, bool> _pendingVisiblityUpdates;
    std::vector<ClientArenaCrate> _crates;
};

}  // namespace Ruvo::Match
