#pragma once
// The heads-up display that floats above a damageable thing of the match and faces the camera:
// it owns the hit point bar (the friendly or the enemy look), hides itself while the thing is
// dead, invisible or under the loading screen, refreshes the bar when the hit points change and
// passes damage numbers on. Subclasses say what they watch. Idle on the dedicated server.
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "match/client/hud/DamageTextAnimationHelper.h"
#include "match/client/hud/HPBar.h"

namespace Ruvo::Match {

class BaseHudDisplay : public Engine::Component {
public:
    Engine::Handle<Engine::UI::CanvasGroup> _containerCanvasGroup;
    Engine::Handle<Engine::GameObject> _healthBarContainer;
    std::string _defaultHpBar;  // bar template for friendly things (and all, without an enemy one)
    std::string _enemyHpBar;    // may be empty
    Engine::Handle<DamageTextAnimationHelper> _damageTextHelper;

    void Start() override;
    void LateUpdate() override;

    void DisplayDamageText(int damage);
    void Initialize();
    void SetCorrectHpBar(bool isFriendly);
    void UpdateHpBar();

    HPBar* ActiveHpBar() const { return _activeHpBar.Get(); }
    bool ActiveBarIsEnemyLook() const { return _activeBarIsEnemy; }

protected:
    virtual bool IsVisible() const = 0;
    virtual int Hp() const = 0;
    virtual int HpMax() const = 0;
    virtual bool IsAlive() const = 0;
    virtual bool IsFriendly() const = 0;
    virtual void Initialized() = 0;
    virtual void LateUpdateExtension() = 0;

    bool AllowLateUpdate() const;

private:
    Engine::Handle<HPBar> _activeHpBar;
    bool _activeBarIsEnemy = false;
    int _lastHp = 0;
    int _lastHpMax = 0;
};

}  // namespace Ruvo::Match
