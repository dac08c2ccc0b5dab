#pragma once
// The skins of characters in a match (RuvanSkinsManager), as match code reads them.
// Installed by the account subsystem; without one every player wears no skin, so the
// weapon's and character's own assets are used.
#include <string>

namespace Ruvo::Match {

class IRuvanSkinsManager {
public:
    enum class SoundType {
        AttackRegular = 0, AttackSuper = 1, AttackHitWall = 2, SuperAttackHitWall = 3,
        RegularBounce = 4, SuperBounce = 5, Reload = 6, EmptyClip = 7
    };
    enum class Alignment { Friendly = 0, Hostile = 1 };

    virtual ~IRuvanSkinsManager() = default;
    // "" when no skin is registered for the match player id.
    virtual std::string GetMatchSkinIdByPlayerId(int playerId) const = 0;
    virtual std::string GetRuvanCurrentSkinId(const std::string& ruvanId) const = 0;
    virtual std::string GetMatchRuvan(const std::string& skinId) const = 0;
    virtual std::string GetMatchWeapon(const std::string& skinId) const = 0;
    // The skin's avatar picture ("" for an unknown skin).
    virtual std::string GetAvatarImage(const std::string& skinId) const = 0;
    virtual std::string GetSound(const std::string& skinId, SoundType soundType) const = 0;
    // isSuperShot selects the super shot's template.
    virtual std::string GetAttackEffect(const std::string& skinId, Alignment alignment, bool isSuperShot) const = 0;
    // The skin's bounce effect template of the regular or super shot ("" when it has none).
    virtual std::string GetBounceEffect(const std::string& /*skinId*/, Alignment /*alignment*/, bool /*isSuperShot*/) const {
        return {};
    }

    static IRuvanSkinsManager* Instance() { return _instance; }
    static void Install(IRuvanSkinsManager* skins) { _instance = skins; }

private:
    static inline IRuvanSkinsManager* _instance = nullptr;
};

}  // namespace Ruvo::Match
