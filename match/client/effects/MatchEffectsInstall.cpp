/*
 * Connects the effect implementations to the interfaces and hooks through which the rest of the
 * match reaches them. Installation registers templates and pools, publishes process-long service
 * objects, then wraps two existing hooks. The scene hook adds a MatchEffectsManager, a camera
 * shaker and a teleport listener to each match scene created with a client. The layer hook
 * detaches that listener when its network layer goes away, using a record shared by both hooks.
 */
#include "match/client/effects/MatchEffectsInstall.h"

#include <memory>
#include <optional>

#include "contracts/matchclient/IArtilleryEffects.h"
#include "contracts/matchclient/IBubbleShieldController.h"
#include "contracts/matchclient/IDestructibleEffectTemplates.h"
#include "contracts/matchclient/IEffectPoolManager.h"
#include "contracts/matchclient/MatchClientHooks.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "foundation/game/ui/ShakeEffect.h"
#include "match/client/camera/MatchCameraContainer.h"
#include "match/client/camera/MatchCameraManager.h"
#include "match/client/effects/ArenaDestructibleEffectTemplateHolder.h"
#include "match/client/effects/BubbleShieldController.h"
#include "match/client/effects/ClusterArtilleryEffect.h"
#include "match/client/effects/CrateModels.h"
#include "match/client/effects/EffectPoolManager.h"
#include "match/client/effects/EffectTemplates.h"
#include "match/client/effects/MatchEffectsManager.h"
#include "match/client/effects/ObjectPoolRegistrationResolver.h"
#include "match/client/effects/PlayerTeleportEffects.h"
#include "match/client/effects/RegularArtilleryEffect.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchScene.h"
#include "match/core/MatchService.h"
#include "match/core/data/GameData.h"
#include "match/net/connection/MatchNetworkService.h"
#include "match/players/MatchBubbleShieldsManager.h"

namespace Ruvo::Effects {

namespace {

constexpr const char* DestructibleEffectsContentPath = "MatchClient/DestructibleEffects";

class ArtilleryActivator final : public Match::IArtilleryEffects {
public:
    // Looks for the regular effect first and the cluster one second, logging an error if the
    // object has neither. The two take their arguments in different orders, and the cluster effect
    // gets neither the area duration nor the arc height.
    void Activate(Engine::GameObject& effect, const Match::ArtilleryFlight& f) override {
        // A pooled instance that switched itself off after its last flight wakes for this one.
        effect.SetActive(true);
        if (auto* regular = effect.GetComponent<RegularArtilleryEffect>()) {
            regular->Activate(f.Start, f.Target, f.Duration, f.ShakeCamera, f.AreaDuration, f.AreaRadius, f.ArcHeight);
        } else if (auto* cluster = effect.GetComponent<ClusterArtilleryEffect>()) {
            cluster->Activate(f.Start, f.Target, f.AreaRadius, f.Duration, f.ShakeCamera);
        } else {
            Engine::Log::Error("No supported effect found");
        }
    }
};

// The game data names the holder's content; it is read on the first lookup.
class DestructibleEffects final : public Match::IDestructibleEffectTemplates {
public:
    std::string GetDestructibleEffectTemplate(int type) override {
        // The path is settled on the first lookup: the game data's name if it is there and not
        // empty, else the default. The holder is then kept, so a later change in the game data has
        // no effect on it.
        if (!_holder) {
            Data::GameData* data = Data::GameData::Instance();
            const std::string path = data && !data->ArenaDestructibleEffectTemplates().empty()
                                         ? data->ArenaDestructibleEffectTemplates()
                                         : std::string(DestructibleEffectsContentPath);
            _holder = ArenaDestructibleEffectTemplateHolder::FromContent(path);
        }
        return _holder->GetDestructibleEffectTemplate(type);
    }

private:
    std::optional<ArenaDestructibleEffectTemplateHolder> _holder;
};

// Puts a shaker on the camera's transform and hands it to the effects manager. Without a camera,
// rig or transform it returns early and the manager's handle stays empty, in which case
// ShakeCamera does nothing.
void AddCameraShaker(MatchEffectsManager& effects, Engine::GameObject& root) {
    // The camera manager sits on its rig, a child of the match scene's root.
    auto* camera = root.GetComponentInChildren<Match::MatchCameraManager>(true);
    Match::MatchCameraContainer* rig = camera ? camera->Rig() : nullptr;
    Engine::Transform* cameraTransform = rig ? rig->CameraTransform() : nullptr;
    if (!cameraTransform) return;
    auto* shaker = cameraTransform->Owner().AddComponent<Utils::ShakeEffect>();
    // Without the document or its section, the shaker keeps its own defaults. With the section, a
    // missing key takes the fallback given here.
    if (const auto document = Engine::Resources::Load(EffectsContentPath); document && document->contains("CameraShaker")) {
        const nlohmann::json& j = (*document)["CameraShaker"];
        shaker->delayTime = j.value("delay", 0.0f);
        shaker->duration = j.value("duration", 0.3f);
        shaker->totalBounces = j.value("bounces", 6);
        shaker->bounceDecay = j.value("decay", 0.3f);
        // Other lengths are ignored, leaving the shaker's own initial bounce.
        if (j.contains("initial_bounce") && j["initial_bounce"].size() == 3)
            shaker->initialBounce = {j["initial_bounce"][0].get<float>(), j["initial_bounce"][1].get<float>(),
                                     j["initial_bounce"][2].get<float>()};
    }
    effects._cameraShaker = Engine::Handle<Utils::ShakeEffect>(shaker);
}

// The teleport listener of the match scene and the layer it listens on.
struct BoundTeleports {
    // Used only to recognise the layer that is going; calls go through the listener's handle,
    // which may already be empty if the scene went first.
    Engine::Net::NetworkLayer* Layer = nullptr;
    Engine::Handle<PlayerTeleportEffects> Listener;
};
// Holds one binding for the whole process; a new match scene overwrites the previous one.
BoundTeleports& TeleportListener() {
    static BoundTeleports bound;
    return bound;
}

// A layer that goes first takes the listener off itself.
struct UnbindTeleports {
    std::function<void(Engine::Net::NetworkLayer&)> inner;
    void operator()(Engine::Net::NetworkLayer& layer) const {
        if (inner) inner(layer);
        BoundTeleports& bound = TeleportListener();
        // Another layer's departure must leave the current listener bound.
        if (bound.Layer != &layer) return;
        if (PlayerTeleportEffects* listener = bound.Listener.Get()) listener->BindLayer(nullptr);
        bound = {};
    }
};

// The match scene's components with the effects manager added after the composition's and the
// camera's.
struct WithMatchEffects {
    std::function<void(Engine::GameObject&)> inner;
    // The earlier hook runs first because the lookups below need the components it adds, such as
    // the shields manager, the match manager and the camera. Where the environment has no client,
    // that earlier hook is all that runs.
    void operator()(Engine::GameObject& root) const {
        if (inner) inner(root);
        if (!Match::MatchService::EnvironmentHasClient()) return;
        auto* effects = root.AddComponent<MatchEffectsManager>();
        effects->LoadSettings(EffectsContentPath);
        effects->_bubbleShieldsManager = root.GetComponent<Match::MatchBubbleShieldsManager>();
        AddCameraShaker(*effects, root);
        if (auto* manager = root.GetComponent<Match::MatchManager>()) manager->SetMatchEffectsManager(effects);
        // Published only after its settings, shaker and shields manager are in place. The
        // manager's OnDestroy takes back both this and the link from the match manager.
        Match::IMatchEffectsManager::Install(effects);
        auto* service = Match::Networking::MatchNetworkService::Instance();
        auto* teleports = root.AddComponent<PlayerTeleportEffects>();
        teleports->BindLayer(service ? service->Layer() : nullptr);
        TeleportListener() = {service ? service->Layer() : nullptr, Engine::Handle<PlayerTeleportEffects>(teleports)};
    }
};

}  // namespace

void InstallMatchEffects(std::function<Engine::Transform*()> effectContainer) {
    // Static because the interfaces are given plain pointers to these objects, which must outlive
    // this call.
    static ArtilleryActivator artillery;
    static BubbleShieldFactory bubbles;
    static DestructibleEffects destructibles;
    RegisterEffectTemplates();
    InstallCrateModels();
    // An empty argument leaves a container set by an earlier call in place.
    if (effectContainer) Infrastructure::Effects::EffectPoolManager::EffectContainer = std::move(effectContainer);
    Match::IEffectPoolManager::Install(&Infrastructure::Effects::EffectPoolManager::Instance());
    MatchClientHooks::ReturnAllEffects = [] { Infrastructure::Effects::EffectPoolManager::ReturnAllEffects(); };
    MatchClientHooks::RegisterForPool = [](const std::string& ruvanId, const std::string& skinId, bool isFriendly) {
        ObjectPoolRegistrationResolver::RegisterForPool(ruvanId, skinId, isFriendly);
    };
    Match::IArtilleryEffects::Install(&artillery);
    Match::IBubbleShieldFactory::Install(&bubbles);
    Match::IDestructibleEffectTemplates::Install(&destructibles);
    // Wraps the current hook, keeping it as the inner one. The type check stops a repeated install
    // from wrapping its own wrapper.
    if (!Match::Networking::MatchNetworkService::OnLayerGoing.target<UnbindTeleports>())
        Match::Networking::MatchNetworkService::OnLayerGoing = UnbindTeleports{Match::Networking::MatchNetworkService::OnLayerGoing};
    // Same guard as above; a second wrap would add a second effects manager and teleport listener
    // to each scene.
    if (!Match::MatchScene::AddSceneComponents.target<WithMatchEffects>())
        Match::MatchScene::AddSceneComponents = WithMatchEffects{Match::MatchScene::AddSceneComponents};
}

}  // namespace Ruvo::Effects
