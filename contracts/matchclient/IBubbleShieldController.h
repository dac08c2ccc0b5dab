#pragma once
// The client's bubble shield visual of one player (the presentation implements it) and the
// factory that makes one under a parent object (installed with the match effects; none on a
// headless process, where shields are only bookkept).
#include <functional>

#include <glm/vec3.hpp>

namespace Ruvo::Match {

class Player;

class IBubbleShieldController {
public:
    virtual ~IBubbleShieldController() = default;
    // Grows over growDuration, follows the player while alive, shrinks over endDuration once
    // the player's invincibility ends, then reports itself destroyed (once).
    virtual void Activate(float growDuration, float endDuration, Player& player) = 0;
    virtual int PlayerId() const = 0;
    // Set by the owner before Activate.
    std::function<void(IBubbleShieldController&)> OnDestroyed;
};

class IBubbleShieldFactory {
public:
    virtual ~IBubbleShieldFactory() = default;
    // A new shield at a position (null when it cannot be made).
    virtual IBubbleShieldController* CreateBubbleShield(const glm::vec3& position) = 0;

    static IBubbleShieldFactory* Instance() { return Slot(); }
    static void Install(IBubbleShieldFactory* factory) { Slot() = factory; }

private:
    static IBubbleShieldFactory*& Slot() {
        static IBubbleShieldFactory* factory = nullptr;
        return factory;
    }
};

}  // namespace Ruvo::Match
