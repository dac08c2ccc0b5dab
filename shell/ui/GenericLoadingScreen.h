#pragma once
// A plain full-screen cover without progress, made on first use from the template
// "UI/GenericLoadingScreen" and kept for the run. None on the dedicated server.
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace Ruvo::UI {

class GenericLoadingScreen : public Engine::Component {
public:
    static constexpr const char* TEMPLATE_PATH = "UI/GenericLoadingScreen";

    Engine::Handle<Engine::GameObject> _container;
    Engine::Handle<Engine::GameObject> _regularBackgroundContainer;
    Engine::Handle<Engine::GameObject> _tournamentsBackgroundContainer;

    static void Show();
    static void Hide();
    static GenericLoadingScreen* Current() { return _instance.Get(); }
    // Whether the screen's container is shown.
    static bool IsShown();

    void Awake() override;

private:
    static GenericLoadingScreen* GetOrCreate();
    static inline Engine::Handle<GenericLoadingScreen> _instance;
};

}  // namespace Ruvo::UI
