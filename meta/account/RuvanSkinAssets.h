#pragma once
// A skin's own assets, as its downloadable content carries them (content names of templates,
// pictures and clips; any may be empty), and the client's catalogue entry of one skin.
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "meta/account/RuvanSkinBackendData.h"

namespace Ruvo::Account {

struct RuvanSkinAssetNames {
    std::string SkinId;
    std::string LobbyRuvan;
    std::string MatchRuvan;
    std::string MatchWeapon;
    std::string FullBodyPortrait, FullModelPreview, AvatarImage, IconImage;
    std::string RegularAttackFriendlyEffect, RegularAttackHostileEffect, SuperAttackFriendlyEffect,
        SuperAttackHostileEffect;
    std::string RegularAttackBounceFriendlyEffect, RegularAttackBounceHostileEffect, SuperAttackBounceFriendlyEffect,
        SuperAttackBounceHostileEffect;
    std::string RegularAttackSound, SuperAttackSound, AttackHitWallSound, RegularBounceSfx, SuperBounceSfx,
        ReloadSound, EmptyClipSound;

    // The skin's super hit-wall sound, else its regular hit-wall sound.
    const std::string& SuperAttackHitWallSound() const {
        return _superAttackHitWallSound.empty() ? AttackHitWallSound : _superAttackHitWallSound;
    }
    void SetSuperAttackHitWallSound(std::string sound) { _superAttackHitWallSound = std::move(sound); }

private:
    std::string _superAttackHitWallSound;
};

// The component in a skin's content: on start it hands its assets to the skins manager.
class RuvanSkinAssets : public Engine::Component {
public:
    RuvanSkinAssetNames Assets;
    void Start() override;
};

// One skin of the client's catalogue: its backend row and, once its content is in, its assets.
class ClientRuvanSkinData {
public:
    const std::string& SkinId() const { return _backendData.skin_id; }
    const std::string& RuvanId() const { return _ruvanId; }  // lower case
    const std::string& Name() const { return _backendData.name; }
    int OrderInClient() const { return _backendData.order_in_client; }
    const std::optional<RuvanSkinAssetNames>& Assets() const { return _assets; }

    void SetBackendData(const RuvanSkinBackendData& data);
    void SetAssets(const RuvanSkinAssetNames& assets) { _assets = assets; }

private:
    RuvanSkinBackendData _backendData;
    std::string _ruvanId;
    std::optional<RuvanSkinAssetNames> _assets;
};

}  // namespace Ruvo::Account
