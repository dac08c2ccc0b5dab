#pragma once
// The client's last step before fighting: once its basic match assets are ready it hides the
// loading screen, places and starts the match camera and counts down to the announced start
// time, second by second with a sound. With 4.3 s left the text shows 4.3 for one frame, then
// 5, 4, 3, 2, 1; a start that has passed resolves at once, silent. The promise resolves when
// the count reaches 0 and stays pending when the match or the network layer goes away.
//
// What the flow reads and moves comes in as Sources; ForManager() takes them from the running
// match manager, its HUD, camera, local player and network layer. A headless client has no
// HUD and no camera: the count runs all the same.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Promise.h"
#include "engine/core/Routine.h"

namespace Ruvo::Match {

class IMatchFlowUI;
class IMatchFlowCamera;
class MatchManager;

class ClientCountdownToMatchFlow : public std::enable_shared_from_this<ClientCountdownToMatchFlow> {
public:
    enum class MoveCameraModeType { None = 0, Instant = 1, Animated = 2 };

    struct Sources {
        Engine::Component* Runner = nullptr;
        std::function<double()> ServerTime;
        // The start time, none until known.
        std::function<std::optional<float>()> StartTime;
        std::function<bool()> BasicAssetsLoaded;
        std::function<bool()> IsInMatch;
        std::function<bool()> NetworkRunning;
        // The HUD and the camera; none in a headless process. HudGone: a HUD that existed is gone.
        std::function<IMatchFlowUI*()> Hud;
        std::function<bool()> HudGone;
        std::function<IMatchFlowCamera*()> Camera;
        std::function<std::optional<glm::vec3>()> LocalPlayerPosition;
        std::function<glm::vec3()> ArenaCenterPosition;
        std::function<void()> HideLoadingScreen;
        std::function<void()> PlayCountdownSound;
    };

    // The sources of the running match (MatchService's manager).
    static Sources ForManager(MatchManager& manager);

    static std::shared_ptr<ClientCountdownToMatchFlow> Create(Sources sources) {
        return std::shared_ptr<ClientCountdownToMatchFlow>(new ClientCountdownToMatchFlow(std::move(sources)));
    }
    // Starts the routine on the runner; the routine keeps the flow alive.
    Engine::Promise<void> Execute();

    // The start has passed: a late joiner starts at its player, an on-time one gets the
    // opening flight.
    bool DidGameStart(float startTime) const;
    void SetCameraStartPosition();
    MoveCameraModeType CameraMode() const { return _cameraMode; }

    // The countdown's text for a whole number of seconds and for the exact first value.
    static std::string WholeSecondsText(float seconds);
    static std::string ExactSecondsText(float seconds);

private:
    explicit ClientCountdownToMatchFlow(Sources sources) : _sources(std::move(sources)) {}
    static Engine::Routine PerformCountdownAndActivateCamera(std::shared_ptr<ClientCountdownToMatchFlow> self);

    Sources _sources;
    Engine::Promise<void> _promise;
    MoveCameraModeType _cameraMode = MoveCameraModeType::None;
};

}  // namespace Ruvo::Match
