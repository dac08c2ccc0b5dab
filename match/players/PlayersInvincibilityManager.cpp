/*
 * Keeps one reusable entry per player with an end time on the match clock: a request switches
 * invincibility on, and Update switches it off once that time has come.
 */
#include "match/players/PlayersInvincibilityManager.h"

#include "engine/core/Time.h"
#include "match/players/Player.h"
#include "match/players/PlayerLifeManager.h"
#include "match/core/MatchClock.h"

namespace Ruvo::Match {

void PlayersInvincibilityManager::SetPlayerInvincibility(Player& player, float duration) {
    InvincibilityEntry* entry = nullptr;
    for (InvincibilityEntry& e : _entries)
        if (e.player.Get() == &player) entry = &e;
    if (!entry) {
        _entries.push_back(InvincibilityEntry{Engine::Handle<Player>(&player), -1.0});
        entry = &_entries.back();
    }
    // A new request replaces the end time, even with an earlier one: 3 s asked at 100 gives 103,
    // then 1 s asked at 101 gives 102.
    entry->endTime = MatchClock::Now() + duration;
    if (PlayerLifeManager* life = player.LifeManager()) life->ActivateInvincibility();
}

void PlayersInvincibilityManager::Update() {
    const double now = MatchClock::Now();
    for (InvincibilityEntry& e : _entries) {
        if (!(e.endTime > 0.0) || e.endTime > now) continue;
        // Marked as ended, so later frames skip the entry.
        e.endTime = -1.0;
        if (Player* player = e.player.Get())
            if (PlayerLifeManager* life = player->LifeManager()) life->DeactivateInvincibility();
    }
}

}  // namespace Ruvo::Match
