/*
 * Declares the component that launches reward flights and holds the places they run between. A
 * screen hands over its positions through SetResourcesPositions, and FlyResources takes a resource
 * type, an amount and an origin to start a flight. The private slot lookups link those enum values
 * to the handle fields below, while the list of flights records what is under way. Other code
 * reaches the component through the static Instance().
 */
#pragma once
// The run's one manager of flying rewards: it owns the overlay canvas the flights run on,
// keeps the current screen's origins and counters, and starts each flight.
#include <string>
#include <vector>

#include "contracts/lobby/FlyingResourcesPositionsData.h"
#include "contracts/ui/FlyingResourceTypes.h"
#include "contracts/ui/FlyingResources.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"

namespace Ruvo::UI {

class FlyingResourcesManager : public Engine::Component {
public:
    static constexpr float CanvasPlaneDistance = 85.0f;

    // ---- set in the scene: templates are registered template names ----
    Engine::Handle<Engine::UI::Canvas> _canvas;
    std::string _flyingRuvoCoinsTemplate;
    std::string _flyingStarsTemplate;
    std::string _flyingXPTemplate;
    std::string _flyingGemTemplate;
    std::string _flyingPowerTemplate;
    std::string _flyingDiamondTemplate;
    Engine::Handle<Engine::GameObject> _flyingResourcesContainer;
    int _maxFlyingResourcesAmount = 20;

    // Yields null while the handle is empty, as it is at program start, so check the result before
    // use.
    static FlyingResourcesManager* Instance() { return _instance.Get(); }

    void Awake() override;
    void OnDestroy() override;

    void SetResourcesPositions(const FlyingResourcesPositionsData* flyingResourcesPositionsData);
    FlyingResources* FlyResources(FlyingResourceType resourceType, int amount, ReceivedResourcesOrigin origin);
    void DestroyAllFlyingResources();
    static ReceivedResourcesOrigin GetResourcesOriginByLastScene();
    // The origin a return from the scene `lastOpenedScene` implies.
    static ReceivedResourcesOrigin OriginForScene(const std::string& lastOpenedScene);

    // The flights in progress, in start order.
    std::vector<FlyingResources*> Flights() const;

private:
    // Keeps the listener id beside the effect it was registered for, since the id is what a later
    // removal needs.
    struct Flight {
        Engine::Handle<FlyingResources> effect;
        Engine::CallbackId destroyedListener = 0;
    };
    // Returns the address of a handle rather than the object, so a null pointer (no slot) can stay
    // distinct from a slot whose handle is empty.
    Engine::Handle<Engine::GameObject>* EndPointSlot(FlyingResourceType type);
    Engine::Handle<Engine::GameObject>* OriginSlot(FlyingResourceStartPositionType type);
    Engine::Handle<Engine::GameObject>* OriginSlot(ReceivedResourcesOrigin origin);
    glm::vec3 PositionOf(const Engine::Handle<Engine::GameObject>* slot, const std::string& what) const;
    void Forget(FlyingResources* effect);

    std::vector<Flight> _flyingResources;
    Engine::CallbackId _rootCameraListener = 0;
    bool _isInstance = false;

    Engine::Handle<Engine::GameObject> _matchFlyingResourcesOrigin, _ruvoBoxFlyingResourcesOrigin,
        _ruvoRoadFlyingResourcesOrigin, _tournamentMatchFlyingResourcesOrigin, _loginMessageFlyingResourcesOrigin,
        _ruvanRoadFlyingResourcesOrigin, _shopOfferFlyingResourcesOrigin, _inboxMessageFlyingResourcesOrigin,
        _tournamentMissionFlyingResourcesOrigin, _rewardedVideoRoadFlyingResourcesOrigin;
    Engine::Handle<Engine::GameObject> _flyingRuvoCoinsEndPoint, _flyingStarsEndPoint, _flyingXPEndPoint,
        _flyingGemEndPoint, _flyingCurrentRuvanPowerEndPoint, _flyingRestOfRuvansPowerEndPoint,
        _flyingDiamondsEndPoint;

    // Inline, so that every source including this header shares one handle without a separate
    // definition.
    static inline Engine::Handle<FlyingResourcesManager> _instance;
};

}  // namespace Ruvo::UI
