#pragma once
// What the character selection screen asks of the character information screen, which another
// part of the shop installs: show one character, then return to a given scene. Until installed
// it logs once and passes.
#include <functional>
#include <string>

#include "contracts/shell/UnbuiltStartupStep.h"

class CharacterScreenHooks {
public:
    // Sets the character to show (CharacterInfoScreenManager._displayRuvanId) and opens the
    // screen; `nextScene` empty activates "CharacterInfoScreen" directly, otherwise
    // CharacterInfoScreenManager.Load(nextScene).
    static inline std::function<void(const std::string& ruvanId, const std::string& nextScene)> OpenCharacterInfo =
        [](const std::string&, const std::string&) { Contracts::NoteUnbuiltStartupStep("shop: character info screen"); };
};
