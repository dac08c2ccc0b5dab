#pragma once
// The one place through which the client makes sound: interface sounds, positional sounds of
// the match world and the music. It owns three audio players (interface, positional, and an
// overflow for high-priority positional sounds) and the music player, applies the sound-effect
// and music settings through the players' master volumes every frame, and switches the music
// on scene, match and survivor changes. The dedicated server has none.
//
// Every play may give no handle (busy pool, no match, too far, missing clip); callers check.
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "foundation/game/CallbackList.h"
#include "foundation/game/sound/ISoundMatchContext.h"
#include "foundation/game/sound/RuvoMusicPlayer.h"
#include "foundation/game/sound/RuvoMusicType.h"
#include "foundation/harlo/audiorig/AudioPlayer.h"
#include "contracts/match/IInMatchEventListener.h"
#include "contracts/match/IRuvoMatchActionListener.h"
#include "contracts/scenes/ISceneChangedHandler.h"

class SoundManager : public Engine::Component,
                     public IRuvoMatchActionListener,
                     public ISceneChangedHandler,
                     public IInMatchEventListener {
public:
    enum class PlayPriority { High = 0, Low = 1 };

    // ---- settings ----
    float maxEnvironmentCameraDistanceToPlaySounds = 20.0f;
    Engine::Handle<Harlo::AudioRig::AudioPlayer> uiSfxAudioPlayer;
    Engine::Handle<Harlo::AudioRig::AudioPlayer> environmentSfxAudioPlayer;
    Engine::Handle<Harlo::AudioRig::AudioPlayer> highPriorityEnvironmentSfxAudioPlayer;
    Engine::Handle<Ruvo::Sounds::RuvoMusicPlayer> musicPlayer;
    Engine::Audio::AudioClipPtr ButtonClickedSound;
    Engine::Audio::AudioClipPtr CountdownSound;

    // The manager; when there is none, makes an object "SoundManager" with a bare manager
    // (no players: its plays give no handle).
    static SoundManager* Instance();
    // The client's manager with its sound players: 5 interface sources, 10 positional ones and
    // 3 for high-priority positional sounds that find those busy (the music player is the
    // music's own). A manager that has players keeps them; calling it again changes nothing.
    static SoundManager* CreateWithPlayers();

    // The running match, as far as sounds need it (installed by the match core; null: none).
    static void SetMatchContext(std::shared_ptr<const ISoundMatchContext> context);
    static const ISoundMatchContext* MatchContext() { return MatchContextSlot().get(); }

    // Flat, own volume 1. With a delay above 0 the sound plays that many seconds of game time
    // later (hosted on `owner`, or on the manager) and no handle is returned.
    Harlo::AudioRig::AudioControl PlayUISfx(Engine::Audio::AudioClipPtr audioClip, bool loop = false,
                                            float delay = 0.0f, Engine::Component* owner = nullptr);
    // A fully positional match sound; see the .cpp for the rules.
    Harlo::AudioRig::AudioControl PlayEnvironmentSfx(Engine::Audio::AudioClipPtr audioClip, const glm::vec3& position,
                                                     PlayPriority priority);

    // Both only while the music setting is on.
    void EndMusic();
    void EndMusicImmediate();

    // Called by the client's player registry when any player dies (the player is not read).
    template <class TPlayer>
    void HandleSoundWhenPlayerDied(const TPlayer& /*player*/) {
        HandleSoundWhenAnyPlayerDied();
    }
    void HandleSoundWhenAnyPlayerDied();

    Ruvo::Sounds::RuvoMusicType LastMusicType() const { return _lastMusicType; }

    // ---- notifications ----
    void OnMatchStartApproved(const std::string& matchType, bool isLocalPlay, bool isTournament) override;
    void OnMatchEnded(const ClientMatchResultsResponse& results, bool isLocalPlay, bool isTournament) override;
    void OnEnteredMatch() override;
    void OnSceneChanged(const std::string& oldSceneName, const std::string& newSceneName) override;
    void OnRewardedVideoOpened();
    void OnRewardedVideoClosed();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void BeginMusic(Ruvo::Sounds::RuvoMusicType type);
    static std::shared_ptr<const ISoundMatchContext>& MatchContextSlot();

    Ruvo::Sounds::RuvoMusicType _lastMusicType = Ruvo::Sounds::RuvoMusicType::Lobby;
    bool _reactivateMusicOnRewardedVideoEnded = false;
    bool _reactivateSFXOnRewardedVideoEnded = false;
    Ruvo::Infrastructure::CallbackId _videoOpenedSubscription = 0;
    Ruvo::Infrastructure::CallbackId _videoClosedSubscription = 0;
    static inline Engine::Handle<SoundManager> _instance;
};
