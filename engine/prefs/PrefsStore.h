#pragma once
// A persistent key-value store of 32-bit integers, floats and strings in one SQLite file.
//
// Durability: every Set/Delete is written through at once as one statement in its own
// transaction (the file is in WAL mode with synchronous=NORMAL), so a value survives the
// process crashing right after the call returns; Save() checkpoints the log into the main
// file, which also makes it survive a power loss. Reads are served from an in-memory copy
// loaded at open: writes by another process while this one runs are not seen.
//
// Types: each key holds one type, the type of its last Set. Reading it as another type
// gives the caller's default (an int key read with GetString or GetFloat, for example).
//
// Damage: a file that is not a readable store of ours (garbage, truncated, foreign schema)
// is logged, moved aside as "<path>.corrupt-<n>" and replaced by an empty store; a store
// that is only busy or on a full or failing disk is left untouched and the values are kept
// in memory for this run. Nothing here throws on a storage failure.
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>

struct sqlite3;

namespace Engine::Prefs {

namespace Sqlite {
class Statement;
}

struct PrefsStoreOptions {
    // How long a write waits for another process's lock before it fails (and the value is
    // kept in memory). Short: the store is used from the main thread.
    int busyTimeoutMs = 250;
};

class PrefsStore {
public:
    explicit PrefsStore(std::string path, PrefsStoreOptions options = {});
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    const std::string& Path() const { return _path; }
    // False when the file could not be opened and values live in memory only.
    bool IsPersistent() const { return _db != nullptr; }

    int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetInt(const std::string& key, int32_t value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    void Save();

private:
    using Value = std::variant<int32_t, float, std::string>;
    enum class OpenResult { Ok, Damaged, Unavailable };

    OpenResult TryOpen(std::string& why);
    void CloseDb();
    void LoadValues();
    void BindUpsert(const std::string& key, const Value& value);
    void Write(const std::string& key, const Value& value);
    // Runs a write; on damage found mid-run, replaces the file and rewrites every value.
    template <class F>
    void Guarded(const std::string& what, F&& write);
    void Recover(const std::string& why);
    void WriteAll();

    std::string _path;
    PrefsStoreOptions _options;
    sqlite3* _db = nullptr;
    std::unique_ptr<Sqlite::Statement> _upsert;
    std::unique_ptr<Sqlite::Statement> _delete;
    std::unique_ptr<Sqlite::Statement> _deleteAll;
    std::unordered_map<std::string, Value> _values;
};

}  // namespace Engine::Prefs
