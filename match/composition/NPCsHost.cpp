// The guards' host over the real match: the game data's characters, the match network layer
// that makes their player entities, and the guard's own managers.
#include <memory>

#include "engine/core/Log.h"
#include "engine/netcode/NetworkLayer.h"
#include "match/arena/npcs/NPCsManager.h"
#include "match/composition/ArenaHostsInstall.h"
#include "match/composition/CompositionAccess.h"
#include "match/composition/MatchComposition.h"
#include "match/core/MatchManager.h"
#include "match/core/data/GameData.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/net/schema/NetworkTemplates.h"
#include "match/net/schema/ProtocolTokens.h"
#include "match/players/Player.h"
#include "match/players/PlayerPickupsManager.h"

namespace Ruvo::Match::Composition {

namespace {

// Holds no fields: the game data and the match manager are looked up at each call, so the host
// can't keep a pointer to a match that is gone.
class NPCsHost final : public INPCsHost {
public:
    bool IsRuvanLoaded(const std::string& ruvanId) const override {
        ::Ruvo::Data::GameData* data = ::Ruvo::Data::GameData::Instance();
        return data && data->IsRuvanLoaded(ruvanId);
    }
    int GetRuvanIndexById(const std::string& ruvanId) const override {
        ::Ruvo::Data::GameData* data = ::Ruvo::Data::GameData::Instance();
        // Without game data the index is -1, which InstantiateGuard refuses like any other
        // negative index.
        return data ? data->GetRuvanIndexById(ruvanId) : -1;
    }
    // Makes the guard as an ordinary player entity: index and name travel in the connection token,
    // the match layer instantiates the player template with it, and the new entity is mapped back
    // to its player. Without a layer, or with a negative index, it logs an error and returns null,
    // so the caller must check the result.
    IBotPlayer* InstantiateGuard(int ruvanIndex, const std::string& playerName) override {
        MatchManager* manager = Manager();
        Engine::Net::NetworkLayer* layer = manager ? manager->Layer() : nullptr;
        if (!layer) {
            Engine::Log::Error("Match: Composition: cannot create guard " + playerName + ": no network layer");
            return nullptr;
        }
        if (ruvanIndex < 0) {
            Engine::Log::Error("Match: Composition: cannot create guard " + playerName + ": its character is not loaded");
            return nullptr;
        }
        // A guard's token carries no secret: no client can take its entity.
        auto token = std::make_shared<::PlayerConnectionToken>(ruvanIndex, playerName, "");
        Engine::Net::NetEntity& entity = layer->Instantiate(Net::NetworkTemplates::Player, token);
        return AsBotPlayer(PlayerEntitiesManager::PlayerOfEntity(entity));
    }
    void AddKeys(IBotPlayer& guard, int keys) override {
        // Without a Player behind the guard, or without its pickups manager, the keys are dropped
        // silently.
        if (Player* p = AsPlayer(&guard); p && p->PickupsManager()) p->PickupsManager()->AuthorityAddKeys(keys);
    }
    void InitNPCEconomy(IBotPlayer& guard) override {
        // The row is asked for at each call and not stored, so a provider assigned to
        // NPCLevelEconomy after this host was made still counts. The function must not be left
        // empty, since calling an empty std::function throws.
        if (Player* p = AsPlayer(&guard)) p->InitPlayerEconomy(MatchComposition::NPCLevelEconomy());
    }
    void SetInitialCurrency(IBotPlayer& guard, int currency) override {
        if (Player* p = AsPlayer(&guard); p && p->PickupsManager()) p->PickupsManager()->SetInitialCurrency(currency);
    }
};

}  // namespace

std::unique_ptr<INPCsHost> MakeNPCsHost() { return std::make_unique<NPCsHost>(); }

}  // namespace Ruvo::Match::Composition
