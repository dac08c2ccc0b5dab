#pragma once
// How a player entity gets its bot parts: the bots install a factory at start; without one an
// entity has no bot brain switch, navigator or weight resolver (every player is then driven by
// its connection or by nothing).
#include <memory>

namespace Engine {
class GameObject;
}

namespace Ruvo::Match {

class Player;
class IBotBrainActivator;
class IPlayerNavigator;
class IPlayerAIWeightResolver;

class IPlayerBotPartsFactory {
public:
    virtual ~IPlayerBotPartsFactory() = default;
    // Component parts, owned by the entity's object.
    virtual IBotBrainActivator* AddBotBrainActivator(Engine::GameObject& entityObject, Player& player) = 0;
    virtual IPlayerNavigator* AddPlayerNavigator(Engine::GameObject& entityObject, Player& player) = 0;
    virtual std::unique_ptr<IPlayerAIWeightResolver> CreateWeightResolver() = 0;
};

class PlayerBotParts {
public:
    static IPlayerBotPartsFactory* Factory() { return Slot(); }
    static void Install(IPlayerBotPartsFactory* factory) { Slot() = factory; }

private:
    static IPlayerBotPartsFactory*& Slot() {
        static IPlayerBotPartsFactory* factory = nullptr;
        return factory;
    }
};

}  // namespace Ruvo::Match
