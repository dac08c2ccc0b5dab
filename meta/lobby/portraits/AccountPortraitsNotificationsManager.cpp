/*
 * Tracks seen portrait ids in memory, loads them from and saves them to one preference text, and
 * caches how many catalogue ids are not among them. Loading follows each successful catalogue
 * query, since the count needs the catalogue.
 */
#include "meta/lobby/portraits/AccountPortraitsNotificationsManager.h"

#include "engine/core/Runtime.h"
#include "foundation/harlo/playerprefs/PlayerPrefsString.h"
#include "meta/lobby/portraits/AccountPortraitsManager.h"

namespace {

using Ruvo::OutOfMatch::AccountPortraits::AccountPortraitsManager;

[[maybe_unused]] const bool g_resetRegisteredAccountPortraitsNotificationsManager = [] {
    Engine::Runtime::AddResetHandler("AccountPortraitsNotificationsManager",
                                     [] { AccountPortraitsNotificationsManager::ResetStaticState(); });
    return true;
}();

Harlo::PlayerPrefsExtensions::PlayerPrefsString SeenPrefs() {
    return Harlo::PlayerPrefsExtensions::PlayerPrefsString(AccountPortraitsNotificationsManager::SEEN_PORTRAIT_IDS_KEY, "");
}

}  // namespace

AccountPortraitsNotificationsManager::State& AccountPortraitsNotificationsManager::S() {
    static State state;
    return state;
}

// Clears memory only; the saved preference stays and is read again by the next LoadFromPrefs.
void AccountPortraitsNotificationsManager::ResetStaticState() { S() = State{}; }

void AccountPortraitsNotificationsManager::Add(const std::string& id) {
    // The set decides whether the id is new, which keeps the list free of duplicates.
    if (S().seen.insert(id).second) S().seenOrder.push_back(id);
}

// Splits the text at line feeds, skips empty pieces and adds the rest to what memory already
// holds. With a and b seen and a catalogue of a, b and c, the count becomes 1.
void AccountPortraitsNotificationsManager::LoadFromPrefs() {
    const std::string stored = SeenPrefs().Value();
    size_t start = 0;
    while (start <= stored.size()) {
        const size_t end = stored.find('\n', start);
        const std::string piece = stored.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!piece.empty()) Add(piece);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    int unseen = 0;
    for (const std::string& id : AccountPortraitsManager::GetAllAvailablePortraitIds())
        if (!S().seen.count(id)) ++unseen;
    S().cachedUnseenCount = unseen;
}

bool AccountPortraitsNotificationsManager::IsPortraitSeen(const std::string& portraitId) {
    return S().seen.count(portraitId) > 0;
}

int AccountPortraitsNotificationsManager::CountUnseenPortraitIds() { return S().cachedUnseenCount; }

void AccountPortraitsNotificationsManager::SetAllPortraitsAsSeen() {
    // Adds to the set instead of replacing it, so ids that have left the catalogue remain seen.
    for (const std::string& id : AccountPortraitsManager::GetAllAvailablePortraitIds()) Add(id);
    S().cachedUnseenCount = 0;
    SavePrefs();
}

void AccountPortraitsNotificationsManager::SavePrefs() {
    std::string joined;
    for (size_t i = 0; i < S().seenOrder.size(); ++i) {
        // The separator goes between ids only. An id must not contain a line feed itself, or
        // loading would split it in two.
        if (i) joined += '\n';
        joined += S().seenOrder[i];
    }
    auto prefs = SeenPrefs();
    prefs.SetValue(joined);
}
