#pragma once
// The client's match passes between two backend answers: the count lives on the account
// (RuvoAccount::MatchPasses), the refill timer here. The backend's numbers arrive with every
// login (Initialize) and every match result (UpdateSecondsToNextRefill); meanwhile the lobby's
// live feed refills once a cooldown has passed, up to the upper limit. Times are seconds of
// the engine's game clock. Process-wide; main thread only.
#include <string>

#include "engine/core/CallbackList.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace Ruvo::Account {

class MatchPassesResolver {
public:
    // Stores the upper limit, the cooldown and the refill amount; the next refill falls due
    // `secondsToNextRefill` from now. The passes are those of AccountManager::Current().
    static void Initialize(int matchPassesMax, float refillCooldown, float secondsToNextRefill,
                           int refillPassesBonus);
    static void UpdateSecondsToNextRefill(int secondsToNextRefill);

    static int MatchPassesMax() { return _matchPassesMax; }
    static int RefillPassesBonus() { return _refillPassesBonus; }
    static float RefillCooldown() { return _refillCooldown; }
    // The smallest whole number of seconds not below the time left (negative once overdue).
    static int SecondsToNextRefill();
    // "H:MM:SS" of the whole seconds left, "0:00:00" once overdue.
    static std::string TimeToNextRefillText();
    static bool AreMatchPassesFull();

    // One pass used up (nothing at 0 passes).
    static void UserEnteredMatch();
    // When the refill is due: passes + refill amount (at most the upper limit), and the next
    // refill one cooldown later, also when the passes were full.
    static void ResolveRuvoCoinMatchPasses();

    // The once-a-second feed on the lobby's component: refill step, then LiveFeedUpdate.
    static void ActivateLiveFeedStatus(Engine::Component* runner);
    static void DeactivateLiveFeedStatus(Engine::Component* runner);
    static bool IsLiveFeedRunning();
    static inline Engine::CallbackList<> LiveFeedUpdate;

    static void ResetForTesting();

private:
    static Engine::Routine LiveFeed();

    static inline int _matchPassesMax = 0;
    static inline int _refillPassesBonus = 0;
    static inline double _nextRefillTime = 0.0;
    static inline float _refillCooldown = 0.0f;
    static inline Engine::Component* _liveFeedRunner = nullptr;
    static inline Engine::RoutineHandle _liveFeed;
};

}  // namespace Ruvo::Account
