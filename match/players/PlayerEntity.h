#pragma once
// The player entity's scene object: built on a network entity of the player template in the
// layer's set-up hook (on the authority and on every client), with the character mover, the
// managers, Player and its controller, the entity behaviours in their order, and torn down when
// the entity detaches.
#include <functional>

namespace Engine::Net {
class NetEntity;
class NetworkLayer;
}  // namespace Engine::Net

namespace Ruvo::Match {

class Player;

class PlayerEntity {
public:
    // Runs on each built entity before it attaches (the authority flow hands over the level
    // row and the skin here).
    using SetupHook = std::function<void(Player&)>;

    // Builds the object on the entity (layer may be null in tests without a layer).
    static Player& Build(Engine::Net::NetEntity& entity, Engine::Net::NetworkLayer* layer);
    // Builds every player entity of the layer from its set-up hook.
    static void InstallEntitySetup(Engine::Net::NetworkLayer& layer);
    // The entity's Player, or null.
    static Player* FromEntity(const Engine::Net::NetEntity& entity);
    static void SetSetupHook(SetupHook hook) { Hook() = std::move(hook); }
    static const SetupHook& CurrentSetupHook() { return Hook(); }

private:
    static SetupHook& Hook() {
        static SetupHook hook;
        return hook;
    }
};

}  // namespace Ruvo::Match
