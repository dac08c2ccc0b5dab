/*
 * Builds the debug console's object tree in code and wires its parts together. Start reads the
 * swipe sequence and support address from the release settings, makes the canvas with a hidden
 * panel below it, and gives the detector that panel to activate. The live canvas handle is the
 * only state kept, and it is what stops a second build.
 */
#include "services/debugging/DebugConsole.h"

#include "contracts/services/PlatformServicesHooks.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "services/debugging/DebugCanvas.h"
#include "services/debugging/DebugLogViewButton.h"
#include "services/debugging/DebugPanelGestureDetector.h"
#include "services/debugging/LogCollector.h"
#include "shell/bootstrap/Bootstrap.h"
#include "shell/bootstrap/BootstrapSettings.h"

namespace Ruvo::Infrastructure::Debugging {

namespace {

Engine::Handle<Engine::GameObject>& LiveCanvas() {
    static Engine::Handle<Engine::GameObject> canvas;
    return canvas;
}

// Names must match exactly, including case. One unknown name discards the whole list, so "Up",
// "up" gives an empty sequence, which the detector treats as having nothing to complete.
std::vector<SwipeDirection> SequenceOf(const std::vector<std::string>& names) {
    std::vector<SwipeDirection> sequence;
    for (const std::string& name : names) {
        if (name == "Up") sequence.push_back(SwipeDirection::Up);
        else if (name == "Down") sequence.push_back(SwipeDirection::Down);
        else if (name == "Left") sequence.push_back(SwipeDirection::Left);
        else if (name == "Right") sequence.push_back(SwipeDirection::Right);
        else {
            // A sequence with a step nobody can swipe would open the panel never or by accident.
            Engine::Log::Error("Debug console: unknown swipe \"" + name + "\", the panel stays closed");
            return {};
        }
    }
    return sequence;
}

}  // namespace

Engine::GameObject* DebugConsole::Canvas() { return LiveCanvas().Get(); }

void DebugConsole::Start() {
    // The handle, not a flag, is the guard: once the canvas object is gone, the next call builds
    // the tools again.
    if (Canvas()) return;
    std::vector<std::string> swipes;
    std::string supportAddress;
    if (const auto& bootstrap = Bootstrap::Settings) {
        const ReleaseSettings& release = bootstrap->GetCurrentReleaseSettings();
        swipes = release.DebugSwipeSequence;
        // The release's own address comes first, the general one only fills in when it is empty.
        supportAddress = release.SupportEmail.empty() ? bootstrap->SupportEmailAddress : release.SupportEmail;
    }
    Engine::Log::Info("Starting the debug console");
    auto* canvas = Engine::GameObject::Create(CanvasName);
    Engine::SceneManager::DontDestroyOnLoad(canvas);
    LiveCanvas() = Engine::Handle<Engine::GameObject>(canvas);

    auto* panel = Engine::GameObject::Create(PanelName, canvas);
    // Hidden until the detector completes its sequence. The log panel below has its own inactive
    // flag, so opening the debug panel shows the buttons first and the log only after a click.
    panel->SetActive(false);
    auto* logPanel = Engine::GameObject::Create("LogPanel", panel);
    logPanel->SetActive(false);
    auto* entries = Engine::GameObject::Create("LogEntries", logPanel);
    auto* viewer = Engine::GameObject::Create("ShowLogButton", panel)->AddComponent<Ruvo::Debugging::DebugLogViewButton>();
    viewer->_logPanel = logPanel;
    viewer->_logEntryViewContainer = entries;
    Engine::GameObject::Create("ClearPrefsButton", panel)->AddComponent<Ruvo::Debugging::ClearPrefsDebugButton>();
    Engine::GameObject::Create("SendLogButton", panel)->AddComponent<Ruvo::Debugging::SendLogButton>()->_supportAddress =
        supportAddress;

    // This component removes the whole canvas, with everything below it, when it starts on a
    // dedicated server.
    canvas->AddComponent<Ruvo::UI::DebugPanel::DebugCanvas>();
    canvas->AddComponent<Ruvo::Debugging::LogCollector>();
    auto* detector = canvas->AddComponent<DebugPanelGestureDetector>();
    // Both fields are filled in after AddComponent; that is early enough because the detector
    // reads them only while handling a swipe, not in Awake.
    detector->_swipeSequence = SequenceOf(swipes);
    detector->_objectToActivate = panel;
}

void DebugConsole::Install() {
    PlatformServicesHooks::StartDebugConsole = [] { Start(); };
}

}  // namespace Ruvo::Infrastructure::Debugging
