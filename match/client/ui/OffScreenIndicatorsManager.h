#pragma once
// Team matches: an arrow at the screen's edge for every living team mate of the local player
// who is off screen, pointing towards them. The manager makes one indicator per team mate (never
// removed); each indicator places and turns itself every late frame. Enemies get none.
#include <map>
#include <optional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "match/players/Player.h"

namespace Engine {
class Camera;
}

namespace Ruvo::Match {

class Player;

inline constexpr const char* OffScreenIndicatorTemplateName = "OffScreenIndicator";
void RegisterOffScreenIndicatorTemplate();

class OffScreenIndicator : public Engine::Component {
public:
    float _borderSize = 100.0f;
    Engine::Handle<Engine::GameObject> _graphics;

    void Init(Player& player);
    void Start() override;
    void LateUpdate() override;

    // Where the arrow of a point p (parent units from the lower-left corner) of a parent of size
    // (w, h) goes: none when p is on screen, else its anchored position and the angle (degrees,
    // about the screen's normal) that turns the downward arrow towards p.
    struct Placement {
        glm::vec2 Position{0.0f};
        float AngleDegrees = 0.0f;
    };
    static std::optional<Placement> Place(glm::vec2 p, glm::vec2 size, float borderSize);

    Player* Watched() const { return _player.Get(); }

private:
    Engine::Handle<Player> _player;
    Engine::UI::RectTransform* _rectTransform = nullptr;
    Engine::UI::RectTransform* _parentRectTransform = nullptr;
};

class OffScreenIndicatorsManager : public Engine::Component {
public:
    std::string _offScreenIndicatorTemplate;

    void Start() override;
    void Update() override;

    size_t IndicatorCount() const { return _offScreenIndicatorByPlayer.size(); }
    OffScreenIndicator* IndicatorOf(const Player& player) const;

private:
    std::map<const Player*, Engine::Handle<OffScreenIndicator>> _offScreenIndicatorByPlayer;
};

}  // namespace Ruvo::Match
