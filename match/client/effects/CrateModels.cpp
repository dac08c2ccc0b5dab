/*
 * Teaches the content system the component types that crate descriptions use, then registers each
 * described crate as a template. The component builders link the parts of a model while it is
 * being built: the asset handler looks for an animation controller on its own object, and a
 * particle handler climbs to the nearest asset handler above it. Those links are looked up just
 * once, so the order in which components are built matters.
 */
#include "match/client/effects/CrateModels.h"

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/ComponentTypes.h"
#include "engine/content/DescribedTemplates.h"
#include "engine/content/RenderComponentTypes.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "foundation/game/ui/ParticleSystemHandler.h"
#include "match/arena/EnvironmentAssetHandler.h"
#include "match/client/effects/MaterialAnimationController.h"

namespace Ruvo::Effects {

void RegisterCrateModelComponents() {
    Engine::Content::RegisterRenderComponentTypes();
    Engine::Content::ComponentTypes::Register(
        "MaterialAnimationController", [](Engine::GameObject& object, const nlohmann::json& settings) {
            float flash = 0.0f;
            // The setting is checked before the component is added. Zero stands for "not given",
            // which leaves the controller's own default in place.
            if (auto it = settings.find("hit_flash_duration"); it != settings.end()) {
                if (!it->is_number() || it->get<float>() <= 0.0f)
                    throw std::runtime_error("MaterialAnimationController: \"hit_flash_duration\" must be above 0");
                flash = it->get<float>();
            }
            auto* controller = object.AddComponent<MaterialAnimationController>();
            if (flash > 0.0f) controller->_hitflashDuration = flash;
        });
    Engine::Content::ComponentTypes::Register(
        "EnvironmentAssetHandler", [](Engine::GameObject& object, const nlohmann::json&) {
            auto* handler = object.AddComponent<EnvironmentAssetHandler>();
            // Found only if the controller is already on the object; one added later stays
            // unlinked.
            if (auto* controller = object.GetComponent<MaterialAnimationController>())
                handler->_materialAnimationController = Engine::Handle<Engine::Component>(controller);
        });
    Engine::Content::ComponentTypes::Register(
        "ParticleSystemHandler", [](Engine::GameObject& object, const nlohmann::json&) {
            auto* particles = object.AddComponent<Utils::ParticleSystemHandler>();
            particles->particleSystemToScale = {Engine::Handle<Engine::GameObject>(&object)};
            // The climb starts at the parent and stops at the first handler, even if that one is
            // taken. The first particle handler to join is kept, and later ones still scale their
            // own object.
            for (Engine::GameObject* above = object.Parent(); above; above = above->Parent())
                if (auto* handler = above->GetComponent<EnvironmentAssetHandler>()) {
                    if (!handler->_particleSystemHandler.Get())
                        handler->_particleSystemHandler = Engine::Handle<Utils::ParticleSystemHandler>(particles);
                    break;
                }
        });
}

int InstallCrateModels() {
    RegisterCrateModelComponents();
    const auto document = Engine::Resources::Load(CrateModelsResource);
    if (!document || !document->contains("templates") || !(*document)["templates"].is_object()) {
        Engine::Log::Error(std::string("[Crates] ") + CrateModelsResource + " has no templates");
        return 0;
    }
    int registered = 0;
    for (const auto& [name, description] : (*document)["templates"].items()) {
        // Caught per entry, so one bad description does not stop the rest: of five entries with
        // one bad, four are registered and 4 is returned.
        try {
            Engine::Content::RegisterDescribedTemplate(name, description);
            ++registered;
        } catch (const std::exception& e) {
            Engine::Log::Error("[Crates] crate model " + name + ": " + e.what());
        }
    }
    return registered;
}

}  // namespace Ruvo::Effects
