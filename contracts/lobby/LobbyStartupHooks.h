#pragma once
// What the client start-up asks of the lobby screens and the social side. Installed by the
// lobby; until then each passes (logged once).
#include <functional>

#include "contracts/shell/UnbuiltStartupStep.h"

class LobbyStartupHooks {
public:
    // LobbyMenuManager.ClearFirstTimeFlag.
    static inline std::function<void()> ClearLobbyFirstTimeFlag = [] {
        Contracts::NoteUnbuiltStartupStep("lobby first-time flag");
    };
    // LoginMessagesManager.ResetPendingMessages.
    static inline std::function<void()> ResetPendingLoginMessages = [] {
        Contracts::NoteUnbuiltStartupStep("pending login messages");
    };
    // Registers the party and lobby message types with the lobby client, in the order the
    // lobby needs them (the party's character, match type, leader, ready and score-screen
    // messages).
    static inline std::function<void()> RegisterPartyMessages = [] {
        Contracts::NoteUnbuiltStartupStep("party messages");
    };
    // AccountPortraitsManager.LoadAvailablePortraitData.
    static inline std::function<Engine::Promise<void>()> LoadAvailablePortraits = [] {
        return Contracts::UnbuiltStartupStep("player portraits");
    };
};
