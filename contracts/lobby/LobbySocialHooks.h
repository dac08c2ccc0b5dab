#pragma once
// What the social screens ask of the lobby menu's party panel, which the lobby menu installs;
// until then each passes (logged once).
#include <functional>
#include <string>

#include "contracts/shell/UnbuiltStartupStep.h"

class LobbySocialHooks {
public:
    // LobbyMenuPartyManager.OnPartyMemberJoined for a member who joined while another screen
    // (the friends screen) was open: the panel, not listening then, takes the member in.
    static inline std::function<void(const std::string& memberPublicId)> PartyPanelMemberJoined =
        [](const std::string&) { Contracts::NoteUnbuiltStartupStep("lobby party panel: member joined"); };
};
