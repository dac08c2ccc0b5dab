/*
 * Forwards static calls to a single PrefsStore held in a function-local state. Reads and writes go
 * through Store(), which opens the store when needed and decides whether the open one is still the
 * right one. Open and Close replace or drop it directly.
 */
#include "engine/prefs/PlayerPrefs.h"

#include <filesystem>
#include <memory>

#include "engine/core/Application.h"
#include "engine/prefs/PrefsStore.h"

namespace Engine {
namespace {

struct PrefsState {
    std::unique_ptr<Prefs::PrefsStore> store;
    bool pinned = false;  // opened with Open(path)
};

PrefsState& P() {
    static PrefsState p;
    return p;
}

}  // namespace

std::string PlayerPrefs::DefaultPath() {
    return (std::filesystem::path(Application::PersistentDataPath()) / "prefs.sqlite3").string();
}

Prefs::PrefsStore& PlayerPrefs::Store() {
    auto& p = P();
    // Checked on each access: when the persistent data path has changed, the old store is closed
    // before the new one opens. A pinned store skips the test and stays on its file. The returned
    // reference must not be kept, as a later call can destroy the store.
    if (p.store && !p.pinned && p.store->Path() != DefaultPath()) p.store.reset();
    if (!p.store) {
        p.store = std::make_unique<Prefs::PrefsStore>(DefaultPath());
        p.pinned = false;
    }
    return *p.store;
}

int32_t PlayerPrefs::GetInt(const std::string& key, int32_t defaultValue) { return Store().GetInt(key, defaultValue); }
void PlayerPrefs::SetInt(const std::string& key, int32_t value) { Store().SetInt(key, value); }
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) { return Store().GetFloat(key, defaultValue); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { Store().SetFloat(key, value); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Store().GetString(key, defaultValue);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Store().SetString(key, value); }
bool PlayerPrefs::HasKey(const std::string& key) { return Store().HasKey(key); }
void PlayerPrefs::DeleteKey(const std::string& key) { Store().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { Store().DeleteAll(); }
void PlayerPrefs::Save() { Store().Save(); }

void PlayerPrefs::Open(const std::string& path) {
    auto& p = P();
    p.store.reset();  // close first: never two connections of ours on one file
    p.store = std::make_unique<Prefs::PrefsStore>(path);
    p.pinned = true;
}

void PlayerPrefs::Close() {
    // Unpinning as well sends the next access back to the default path.
    P().store.reset();
    P().pinned = false;
}

// IsOpen and Path look at the state directly, because going through Store() would open the store.
bool PlayerPrefs::IsOpen() { return P().store != nullptr; }
std::string PlayerPrefs::Path() { return P().store ? P().store->Path() : std::string(); }

}  // namespace Engine
