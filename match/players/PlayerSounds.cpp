/*
 * Resolves a player's weapon sounds and the aiming cues to clips and hands them to the sound
 * manager. A weapon sound goes from type to content name, with the skin asked before the weapon,
 * and then from name to registered clip. The play functions accept a null clip, so a failed lookup
 * can be passed straight on and simply reports false.
 */
#include "match/players/PlayerSounds.h"

#include "engine/audio/ClipRegistry.h"
#include "engine/core/Log.h"
#include "foundation/game/sound/SoundManager.h"
#include "match/core/MatchService.h"
#include "match/core/data/GameData.h"
#include "match/players/WeaponData.h"

namespace Ruvo::Match::PlayerSounds {

namespace {

// False only on a process that is authority alone; a host that also has a client still plays.
bool Presents(const char* caller) {
    if (!MatchService::EnvironmentIsAuthorityOnly()) return true;
    Engine::Log::Info(std::string(caller) + " called by server, nothing to play");
    return false;
}

}  // namespace

std::string WeaponClipName(const WeaponData& weapon, SoundType type) {
    const WeaponClientAssets& a = weapon.ClientAssets();
    switch (type) {
        case SoundType::AttackRegular: return a.RegularShotSfx;
        case SoundType::AttackSuper: return a.SuperShotSfx;
        case SoundType::AttackHitWall: return a.OnHitWallSfx;
        case SoundType::SuperAttackHitWall: return a.OnSuperShotHitWallSfx;
        case SoundType::RegularBounce: return a.OnRegularBounceSfx;
        case SoundType::SuperBounce: return a.OnSuperBounceSfx;
        case SoundType::Reload: return a.ReloadSfx;
        case SoundType::EmptyClip: return a.EmptyClipSfx;
    }
    // Reached only by a value outside the listed types; the empty name then resolves to no clip.
    return {};
}

// Falls through to the weapon at each gap: no skin manager, no skin for this player, or a skin
// without a sound of this type. A null weapon then gives an empty name.
std::string ClipName(int playerId, const WeaponData* weapon, SoundType type) {
    if (const IRuvanSkinsManager* skins = IRuvanSkinsManager::Instance()) {
        const std::string skin = skins->GetMatchSkinIdByPlayerId(playerId);
        if (!skin.empty()) {
            std::string name = skins->GetSound(skin, type);
            if (!name.empty()) return name;
        }
    }
    return weapon ? WeaponClipName(*weapon, type) : std::string();
}

Engine::Audio::AudioClipPtr Clip(int playerId, const WeaponData* weapon, SoundType type) {
    const std::string name = ClipName(playerId, weapon, type);
    // An empty name means no sound was chosen, so the registry is not searched.
    return name.empty() ? nullptr : Engine::Audio::ClipRegistry::Find(name);
}

const char* CueClipName(CueType cue) {
    switch (cue) {
        case CueType::TargeterAppear: return "Sounds/TargeterAppear";
        case CueType::ChargingSuperShot: return "Sounds/ChargingSuperShot";
        case CueType::SuperShotFull: return "Sounds/SuperShotFull";
    }
    return "";
}

Engine::Audio::AudioClipPtr Cue(CueType cue) {
    if (const ::Ruvo::Data::GameData* data = ::Ruvo::Data::GameData::Instance())
        if (const SoundAssets* assets = data->GetSoundAssets()) {
            // The last branch takes whatever is not one of the first two cues, so a new CueType
            // needs its own branch here as well as a case in CueClipName.
            const Engine::Audio::AudioClipPtr& clip = cue == CueType::TargeterAppear      ? assets->TargeterAppear
                                                      : cue == CueType::ChargingSuperShot ? assets->ChargingSuperShot
                                                                                          : assets->SuperShotFull;
            // An unset asset slot falls through to the registry, just as missing game data does.
            if (clip) return clip;
        }
    return Engine::Audio::ClipRegistry::Find(CueClipName(cue));
}

bool PlayPositional(const Engine::Audio::AudioClipPtr& clip, const glm::vec3& position, bool isLocalPlayer,
                    const char* caller) {
    // Presents comes first so that a server logs the call even when the clip is null.
    if (!Presents(caller) || !clip) return false;
    auto* sound = ::SoundManager::Instance();
    if (!sound) return false;
    const auto priority = isLocalPlayer ? ::SoundManager::PlayPriority::High : ::SoundManager::PlayPriority::Low;
    return sound->PlayEnvironmentSfx(clip, position, priority) != nullptr;
}

bool PlayInterface(const Engine::Audio::AudioClipPtr& clip, const char* caller) {
    if (!Presents(caller) || !clip) return false;
    auto* sound = ::SoundManager::Instance();
    return sound && sound->PlayUISfx(clip, false, 0.0f) != nullptr;
}

}  // namespace Ruvo::Match::PlayerSounds
