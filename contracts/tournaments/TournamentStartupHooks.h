#pragma once
// What the client start-up asks of tournaments, the mailbox and the prizes. Installed by their
// owner; until then each passes (logged once).
#include <functional>

#include "contracts/shell/UnbuiltStartupStep.h"

class TournamentStartupHooks {
public:
    // MailboxManager.ClearCache.
    static inline std::function<void()> ClearMailboxCache = [] { Contracts::NoteUnbuiltStartupStep("mailbox cache"); };
    // Asks the lobby for the "feed" mailbox's status and, on status 0, takes its unread count
    // (QuindleMailboxHelper.GetMailboxStatus, MailboxManager.SetUnreadCountHard).
    static inline std::function<Engine::Promise<void>()> InitializeMailboxStatus = [] {
        return Contracts::UnbuiltStartupStep("mailbox status");
    };
    // RealPrizeUtils.CachePrizeInformation.
    static inline std::function<Engine::Promise<void>()> CachePrizeInformation = [] {
        return Contracts::UnbuiltStartupStep("real prize information");
    };
    // GlobalUnlockedMatchTypes.CacheIfNeeded on the globally free match types' cache.
    static inline std::function<Engine::Promise<void>()> CacheGlobalFreeMatchTypes = [] {
        return Contracts::UnbuiltStartupStep("global free match types");
    };
    // RealPrizeUtils.GetOrCachePrizeDatas.
    static inline std::function<Engine::Promise<void>()> GetOrCachePrizeDatas = [] {
        return Contracts::UnbuiltStartupStep("prize codes and prizes");
    };
    // TournamentDataUtils.LoadTournamentsData.
    static inline std::function<Engine::Promise<void>()> LoadTournamentsData = [] {
        return Contracts::UnbuiltStartupStep("tournaments");
    };
    // LocalTournamentsManager.LoadData.
    static inline std::function<Engine::Promise<void>()> LoadLocalTournaments = [] {
        return Contracts::UnbuiltStartupStep("local tournaments");
    };
    // Registers TournamentTicketUpdateMessage with the lobby client.
    static inline std::function<void()> RegisterLobbyMessages = [] {
        Contracts::NoteUnbuiltStartupStep("tournament ticket message");
    };
};
