#pragma once
// Which catalogue portraits the player has already seen on this device (the preference
// "SEEN_PORTRAIT_IDS": the ids joined by a line feed), to badge the new ones. The unseen count
// is -1 until the catalogue has been loaded.
#include <set>
#include <string>
#include <vector>

class AccountPortraitsNotificationsManager {
public:
    static constexpr const char* SEEN_PORTRAIT_IDS_KEY = "SEEN_PORTRAIT_IDS";

    static void Initialize() { LoadFromPrefs(); }
    static void LoadFromPrefs();
    static bool IsPortraitSeen(const std::string& portraitId);
    static int CountUnseenPortraitIds();
    static void SetAllPortraitsAsSeen();
    static void SavePrefs();
    static void ResetStaticState();

private:
    struct State {
        std::vector<std::string> seenOrder;  // the set in its own order (first added first)
        std::set<std::string> seen;
        int cachedUnseenCount = -1;
    };
    static State& S();
    static void Add(const std::string& id);
};
