#pragma once
// The code-built templates of the heads-up displays, with their defaults: the friendly and the
// enemy hit point bar, a damage number, the local player's marker, and the displays themselves
// built on a player's or a turret's object. RegisterHudTemplates() is idempotent.
namespace Ruvo::Match {

class Player;
class TerritoryController;
class PlayerHudDisplay;
class TurretHudDisplay;

inline constexpr const char* FriendlyHpBarTemplateName = "HPBarFriendly";
inline constexpr const char* EnemyHpBarTemplateName = "HPBarEnemy";
inline constexpr const char* DamageTextTemplateName = "DamageText";
inline constexpr const char* LocalPlayerIndicatorTemplateName = "LocalPlayerIndicator";

void RegisterHudTemplates();
// The display over a player (a world-space canvas above its head).
PlayerHudDisplay& AttachPlayerHud(Player& player);
TurretHudDisplay& AttachTurretHud(TerritoryController& turret);

}  // namespace Ruvo::Match
