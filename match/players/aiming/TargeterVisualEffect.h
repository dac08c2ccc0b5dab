#pragma once
// The colour of a targeter: ready for a regular shot, ready for a super shot, or not ready.
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Object.h"

namespace Engine {
class Renderer;
}
namespace Engine::UI {
class Image;
}

namespace Ruvo::Match {

class TargeterVisualEffect : public Engine::Component {
public:
    static constexpr const char* SHADER_COLOR_NAME = "_Color";

    glm::vec4 _readyForRegularFireColor{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 _readyForsuperShotColor{1.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 _notReadyToFireColor{0.5f, 0.5f, 0.5f, 1.0f};

    void Awake() override;
    void UpdateTargeter(bool isReady, bool isSuper);
    void ApplyTargeterColor(const glm::vec4& color);
    // The colour applied last (for what draws and for tests).
    const glm::vec4& CurrentColor() const { return _currentColor; }

private:
    bool _cachesBuilt = false;
    std::vector<Engine::Handle<Engine::Renderer>> _cachedRenderers;
    std::vector<Engine::Handle<Engine::UI::Image>> _cachedImageComponents;
    glm::vec4 _currentColor{1.0f};
};

}  // namespace Ruvo::Match
