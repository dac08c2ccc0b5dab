#pragma once
// The engine's preference store as a static facade (see PrefsStore.h for durability, types
// and damage handling).
//
// The store opens lazily on first use at DefaultPath(), "<persistent data path>/prefs.sqlite3".
// While it was opened that way it follows the persistent data path: when the path changes,
// the next call closes the store and opens the one in the new folder. Open(path) pins the
// store to a file instead, until Close(). Writes go through at once; Save() only makes them
// durable against a power loss as well.
#include <cstdint>
#include <string>

namespace Engine {

namespace Prefs {
class PrefsStore;
}

class PlayerPrefs {
public:
    static int32_t GetInt(const std::string& key, int32_t defaultValue = 0);
    static void SetInt(const std::string& key, int32_t value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Save();

    // Opens the store at `path` (closing the current one).
    static void Open(const std::string& path);
    // Closes the store; the next call opens it lazily again.
    static void Close();
    static bool IsOpen();
    // The file of the open store ("" when closed).
    static std::string Path();
    static std::string DefaultPath();

private:
    static Prefs::PrefsStore& Store();
};

}  // namespace Engine
