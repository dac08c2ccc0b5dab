/*
 * Creates the effects that fly a resource from a start point to an end point, and keeps track of
 * those still in flight. One instance survives scene changes; SetResourcesPositions hands it the
 * current positions, which fill a slot per resource type and per origin. FlyResources then picks a
 * template, looks up both slots, activates the effect and listens for its end, upon which Forget
 * drops it from the list. A missing position falls back to another one instead of stopping the
 * flight, so positions should be handed over before the first flight.
 */
#include "shell/ui/flying/FlyingResourcesManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "foundation/game/scene/TransformExtensions.h"
#include "shell/scenes/RuvoScenesManager.h"

namespace Ruvo::UI {

namespace {
// FlyResources accepts type values from 0 to 6 by this count. A new resource type needs this
// number, EndPointSlot and the template switch changed together.
constexpr int kResourceTypes = 7;
}

void FlyingResourcesManager::Awake() {
    // The first instance wins. A later one leaves before it subscribes or sets _isInstance, so its
    // own OnDestroy touches neither the listener nor _instance.
    if (_instance) {
        Engine::Log::Info("Destroying duplication of FlyingResourcesManager");
        Engine::Destroy(&GetGameObject());
        return;
    }
    _instance = this;
    _isInstance = true;
    Engine::SceneManager::DontDestroyOnLoad(&GetGameObject());
    Engine::Handle<FlyingResourcesManager> self = this;
    // The manager stays while scenes change, so its canvas has to be given the new camera whenever
    // one is announced.
    _rootCameraListener = Ruvo::Helpers::RuvoScenesManager::RootCameraLoaded.Add([self](Engine::Camera* camera) {
        if (!self) return;
        if (auto* canvas = self->_canvas.Get()) {
            canvas->SetWorldCamera(camera);
            canvas->SetPlaneDistance(CanvasPlaneDistance);
        }
    });
}

void FlyingResourcesManager::OnDestroy() {
    if (!_isInstance) return;
    Ruvo::Helpers::RuvoScenesManager::RootCameraLoaded.Remove(_rootCameraListener);
    // Effects may still be alive here; taking the listeners off means they no longer call back
    // into a manager that is going away.
    for (auto& flight : _flyingResources)
        if (auto* effect = flight.effect.Get()) effect->Destroyed.Remove(flight.destroyedListener);
    _flyingResources.clear();
    if (_instance.Get() == this) _instance = nullptr;
}

// Returns the address of the member, so SetResourcesPositions can write through it and
// FlyResources can read through it. A value outside the enumeration gives null.
Engine::Handle<Engine::GameObject>* FlyingResourcesManager::EndPointSlot(FlyingResourceType type) {
    switch (type) {
        case FlyingResourceType::RuvoCoins: return &_flyingRuvoCoinsEndPoint;
        case FlyingResourceType::Stars: return &_flyingStarsEndPoint;
        case FlyingResourceType::XP: return &_flyingXPEndPoint;
        case FlyingResourceType::Gems: return &_flyingGemEndPoint;
        case FlyingResourceType::Diamonds: return &_flyingDiamondsEndPoint;
        case FlyingResourceType::CurrentRuvanPower: return &_flyingCurrentRuvanPowerEndPoint;
        case FlyingResourceType::RestOfRuvansPower: return &_flyingRestOfRuvansPowerEndPoint;
    }
    return nullptr;
}

Engine::Handle<Engine::GameObject>* FlyingResourcesManager::OriginSlot(FlyingResourceStartPositionType type) {
    using T = FlyingResourceStartPositionType;
    switch (type) {
        case T::Match: return &_matchFlyingResourcesOrigin;
        case T::RuvoBox: return &_ruvoBoxFlyingResourcesOrigin;
        case T::RuvoRoad: return &_ruvoRoadFlyingResourcesOrigin;
        case T::TournamentMatch: return &_tournamentMatchFlyingResourcesOrigin;
        case T::LoginMessage: return &_loginMessageFlyingResourcesOrigin;
        case T::RuvanRoad: return &_ruvanRoadFlyingResourcesOrigin;
        case T::ShopOffer: return &_shopOfferFlyingResourcesOrigin;
        case T::InboxMessage: return &_inboxMessageFlyingResourcesOrigin;
        case T::TournamentMission: return &_tournamentMissionFlyingResourcesOrigin;
        case T::RewardedVideoRoad: return &_rewardedVideoRoadFlyingResourcesOrigin;
        case T::RuvanSelection: break;  // no origin of its own
    }
    return nullptr;
}

// By name: the two enumerations number their values differently.
Engine::Handle<Engine::GameObject>* FlyingResourcesManager::OriginSlot(ReceivedResourcesOrigin origin) {
    using O = ReceivedResourcesOrigin;
    using T = FlyingResourceStartPositionType;
    switch (origin) {
        case O::Match: return OriginSlot(T::Match);
        case O::RuvoBox: return OriginSlot(T::RuvoBox);
        case O::RuvoRoad: return OriginSlot(T::RuvoRoad);
        case O::TournamentMatch: return OriginSlot(T::TournamentMatch);
        case O::LoginMessage: return OriginSlot(T::LoginMessage);
        case O::RuvanRoad: return OriginSlot(T::RuvanRoad);
        case O::ShopOffer: return OriginSlot(T::ShopOffer);
        case O::InboxMessage: return OriginSlot(T::InboxMessage);
        case O::TournamentMission: return OriginSlot(T::TournamentMission);
        case O::RewardedVideoRoad: return OriginSlot(T::RewardedVideoRoad);
        // Both yield null, which FlyResources turns into the Match origin.
        case O::None:
        case O::Ruvotore: break;
    }
    return nullptr;
}

void FlyingResourcesManager::SetResourcesPositions(const FlyingResourcesPositionsData* data) {
    if (!data) return;
    // What is left in the container was started with the previous positions and goes before new
    // ones come in.
    if (auto* container = _flyingResourcesContainer.Get())
        Ruvo::Utils::TransformExtensions::DestroyChildren(container->GetTransform());
    // Slots the data does not mention keep their earlier handles.
    for (const auto& end : data->_flyingResourcesEndPositionDatas)
        if (auto* slot = EndPointSlot(end.FlyingResourcesType)) *slot = end.ResourceEndPosition;
    for (const auto& start : data->_flyingResourcesStartPositionDatas) {
        auto* slot = OriginSlot(start.FlyingResourceStartPositionType);
        if (!slot) {
            Engine::Log::Error(ToString(start.FlyingResourceStartPositionType) + " was not set");
            continue;
        }
        *slot = start.FlyingResourceStartPosition;
    }
}

glm::vec3 FlyingResourcesManager::PositionOf(const Engine::Handle<Engine::GameObject>* slot,
                                             const std::string& what) const {
    // Tests both the slot and the object behind it, since an object handed over earlier can be
    // gone by now.
    if (slot && *slot) return (*slot)->GetTransform().Position();
    // The screen never handed this position over: the flight starts or ends at the container.
    Engine::Log::Error("FlyingResourcesManager: " + what + " was never handed over");
    auto* container = _flyingResourcesContainer.Get();
    return container ? container->GetTransform().Position() : GetTransform().Position();
}

// Launches one flight and returns its effect, or null when the template gives no usable object.
// The effect can end while the caller still holds the pointer, so keep a handle rather than the
// pointer for later use.
FlyingResources* FlyingResourcesManager::FlyResources(FlyingResourceType resourceType, int amount,
                                                      ReceivedResourcesOrigin origin) {
    const int type = static_cast<int>(resourceType);
    const bool known = type >= 0 && type < kResourceTypes;
    // Preset so that an unknown type, which matches no case below, still has a template.
    const std::string* templateName = &_flyingRuvoCoinsTemplate;
    switch (resourceType) {
        case FlyingResourceType::RuvoCoins: templateName = &_flyingRuvoCoinsTemplate; break;
        case FlyingResourceType::Stars: templateName = &_flyingStarsTemplate; break;
        case FlyingResourceType::XP: templateName = &_flyingXPTemplate; break;
        case FlyingResourceType::Gems: templateName = &_flyingGemTemplate; break;
        case FlyingResourceType::Diamonds: templateName = &_flyingDiamondTemplate; break;
        case FlyingResourceType::CurrentRuvanPower:
        case FlyingResourceType::RestOfRuvansPower: templateName = &_flyingPowerTemplate; break;
    }
    if (!known)
        Engine::Log::Error(
            "A resource template was not assigned to a FlyingResourceType defaulting to _flyingRuvoCoinsTemplate");
    auto* endSlot = known ? EndPointSlot(resourceType) : nullptr;
    if (!known) {
        Engine::Log::Error("An EndPoint was not assigned to a FlyingResourceType defaulting to _flyingRuvoCoinsEndPoint");
        endSlot = &_flyingRuvoCoinsEndPoint;
    }

    auto* object = Engine::SceneManager::Instantiate(*templateName, _flyingResourcesContainer.Get());
    auto* effect = object ? object->GetComponentInChildren<FlyingResources>(true) : nullptr;
    if (!effect) {
        Engine::Log::Error("FlyingResourcesManager: template \"" + *templateName + "\" has no flying-resources effect");
        // The instance is already in the container and would stay there with no effect to end it.
        if (object) Engine::Destroy(object);
        return nullptr;
    }
    // Limits the icons, not the amount: with a cap of 20, an amount of 500 flies 20 icons and an
    // amount of 3 flies 3, while Activate still receives the full amount.
    const int icons = std::min(amount, _maxFlyingResourcesAmount);

    auto* originSlot = OriginSlot(origin);
    if (!originSlot) {
        Engine::Log::Error("Unkown origin " + ToString(origin));
        originSlot = &_matchFlyingResourcesOrigin;
    }
    // The label in the log follows the slot in use, so an origin of None whose fallback is also
    // empty is reported as Match.
    const glm::vec3 start =
        PositionOf(originSlot, "the origin " + (originSlot == &_matchFlyingResourcesOrigin ? std::string("Match")
                                                                                             : ToString(origin)));
    const glm::vec3 end = PositionOf(endSlot, "the end point " + ToString(known ? resourceType
                                                                                : FlyingResourceType::RuvoCoins));
    effect->Activate(amount, icons, start, end);

    Engine::Handle<FlyingResourcesManager> self = this;
    Flight flight;
    flight.effect = effect;
    // The listener id is kept beside the handle because Forget and OnDestroy need it to
    // unsubscribe.
    flight.destroyedListener = effect->Destroyed.Add([self](FlyingResources* gone) {
        if (self) self->Forget(gone);
    });
    _flyingResources.push_back(flight);
    return effect;
}

void FlyingResourcesManager::Forget(FlyingResources* effect) {
    auto it = std::find_if(_flyingResources.begin(), _flyingResources.end(),
                           [effect](const Flight& f) { return f.effect.Get() == effect; });
    if (it == _flyingResources.end()) return;
    if (effect) effect->Destroyed.Remove(it->destroyedListener);
    _flyingResources.erase(it);
}

void FlyingResourcesManager::DestroyAllFlyingResources() {
    // Works on a copy, since a Destroyed event raised during the loop makes Forget erase from
    // _flyingResources, which would invalidate its iterators. Handles in the copy are tested at
    // their turn, as an effect may be gone by then. The newest flights go first.
    const std::vector<Flight> flights = _flyingResources;
    for (auto it = flights.rbegin(); it != flights.rend(); ++it)
        if (auto* effect = it->effect.Get()) effect->Destroy();
}

std::vector<FlyingResources*> FlyingResourcesManager::Flights() const {
    std::vector<FlyingResources*> out;
    // Leaves out entries whose effect is gone; the result is a snapshot and does not follow later
    // changes.
    for (const auto& f : _flyingResources)
        if (auto* e = f.effect.Get()) out.push_back(e);
    return out;
}

ReceivedResourcesOrigin FlyingResourcesManager::GetResourcesOriginByLastScene() {
    return OriginForScene(Ruvo::Helpers::RuvoScenesManager::LastOpenedSceneName());
}

// Compares whole names, case included, so a renamed scene falls through to Match without a
// message, as does an empty name. Scenes can share an origin: "Characters" and
// "CharacterInfoScreen" both give RuvanRoad.
ReceivedResourcesOrigin FlyingResourcesManager::OriginForScene(const std::string& last) {
    if (last == "RoadsAndMission") return ReceivedResourcesOrigin::RuvoRoad;
    if (last == "OpenRuvoBox") return ReceivedResourcesOrigin::RuvoBox;
    if (last == "CharacterInfoScreen" || last == "Characters") return ReceivedResourcesOrigin::RuvanRoad;
    if (last == "Shop") return ReceivedResourcesOrigin::ShopOffer;
    if (last == "Mailbox") return ReceivedResourcesOrigin::InboxMessage;
    if (last == "Tournament Info" || last == "Tournaments") return ReceivedResourcesOrigin::TournamentMatch;
    return ReceivedResourcesOrigin::Match;
}

}  // namespace Ruvo::UI
