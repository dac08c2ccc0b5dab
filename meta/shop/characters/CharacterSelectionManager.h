#pragma once
// The character selection screen (scene "Characters"): a grid of cards, owned characters first,
// those whose content is loaded before those still downloading. Outside a tournament a tap
// opens the character information screen; when the next scene is "Tournament Info" a tap picks
// the current character for the tournament, if it is owned and at the tournament's level.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "meta/shop/characters/CharacterSelectionPortrait.h"
#include "shell/scenes/RuvoSingleSceneManager.h"

namespace Ruvo::OutOfMatch::Screens::Characters {

class CharacterSelectionManager : public Helpers::RuvoSingleSceneManager {
public:
    static constexpr const char* SCENE_NAME = "Characters";
    static constexpr const char* TOURNAMENT_INFO_SCENE = "Tournament Info";
    static constexpr const char* TOURNAMENT_MINIMUM_RUVAN_LEVEL_MESSEGE = "Ruvan must be level {0}";
    static constexpr const char* UNAVAILABLE_RUVAN_MESSEGE = "Unavailable Ruvan";
    static constexpr const char* TRY_DIFFERENT_RUVAN_MESSEGE = "Try a different one";
    static constexpr const char* UNLOCKED_RUVAN_MESSEGE = "Unlock Ruvan First";

    static inline std::string _nextSceneToLoad;
    static inline int _tournamentMinimumRuvanLevel = 0;

    Engine::Handle<Engine::GameObject> _portraitContainer;
    std::string _portraitTemplate;  // a registered template whose root carries a CharacterSelectionPortrait
    Engine::Handle<Engine::GameObject> _regularBackground, _tournamentBackground;

    static void Load(const std::string& nextSceneToLoad, int tournamentMinimumRuvanLevel);
    static bool IsTournamentContext() { return _nextSceneToLoad == TOURNAMENT_INFO_SCENE; }

    std::string SceneName() const override { return SCENE_NAME; }
    void OnSceneActivated() override;
    void OnSceneDeactivatedOrUnloaded() override { StopWaitingForContent(); }
    void OnDestroy() override { StopWaitingForContent(); }

    void OnCloseClicked();
    void OnHomeClicked();
    void OnPortraitClicked(const std::string& ruvanId);

    const std::vector<std::string>& PortraitRuvanIds() const { return _portraitRuvanIds; }
    const std::vector<Engine::Handle<CharacterSelectionPortrait>>& Portraits() const { return _portaits; }
    int Rebuilds() const { return _rebuilds; }
    int LayoutRebuilds() const { return _layoutRebuilds; }

private:
    void Rebuild();
    void RefreshInPlace();
    void SetUpPortrait(CharacterSelectionPortrait& portrait, const std::string& ruvanId);
    std::vector<std::string> OrderedRuvanIds() const;
    void StopWaitingForContent();

    std::vector<std::string> _portraitRuvanIds;
    std::vector<Engine::Handle<CharacterSelectionPortrait>> _portaits;
    int _lastUnlockedRuvans = 0;
    int _rebuilds = 0;
    int _layoutRebuilds = 0;
    std::optional<Engine::CallbackId> _contentWait;
};

}  // namespace Ruvo::OutOfMatch::Screens::Characters
