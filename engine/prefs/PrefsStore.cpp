/*
 * Keeps preferences in a map in memory and mirrors changes to a SQLite file. Getters use the map
 * alone; the file's rows are read when TryOpen has checked it. Setters change the map first and
 * then write through Guarded, so a failed write costs durability but not the value for this run. A
 * file found damaged, at opening or during a write, is moved aside and replaced, and after damage
 * in use the map is written to the new file. Without a connection the store works from memory.
 */
#include "engine/prefs/PrefsStore.h"

#include <sqlite3.h>

#include <bit>
#include <filesystem>
#include <limits>

#include "engine/core/Log.h"
#include "engine/prefs/Sqlite.h"

namespace Engine::Prefs {
namespace fs = std::filesystem;

namespace {

// Stored kinds. A float is stored as its 32-bit IEEE pattern in an integer column: SQLite
// turns a NaN REAL into NULL, and the bit pattern round-trips every value exactly.
constexpr int64_t KindInt = 1;
// The kind numbers are stored in the file, so changing one would make existing entries misread or
// skipped.
constexpr int64_t KindFloat = 2;
constexpr int64_t KindString = 3;

// Decides whether a failed opening leads to MoveAside. A failed integrity check and a prefs table
// with other columns both count as damage.
bool IsDamage(int code) {
    switch (code) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_INTERRUPT:
            return false;  // the file may well be fine: never move it aside for these
        default:
            return true;
    }
}

// Moves the damaged store (and its log) to the first free "<path>.corrupt-<n>"; removes it
// when it cannot be moved. Returns where it went ("" when it was removed or not there).
std::string MoveAside(const std::string& path, std::string& error) {
    std::error_code ec;
    fs::path main(path);
    fs::path wal(path + "-wal"), shm(path + "-shm"), journal(path + "-journal");
    // The shared-memory file is only an index of the log, which SQLite rebuilds, so it is not
    // worth keeping.
    fs::remove(shm, ec);
    if (!fs::exists(main, ec)) {
        fs::remove(wal, ec);
        fs::remove(journal, ec);
        return "";
    }
    std::string aside;
    // With .corrupt-1 and .corrupt-2 present the file becomes .corrupt-3. If all 999 names are
    // taken, the store is removed instead.
    for (int n = 1; n < 1000; ++n) {
        std::string candidate = path + ".corrupt-" + std::to_string(n);
        if (!fs::exists(candidate, ec)) {
            aside = candidate;
            break;
        }
    }
    if (!aside.empty()) {
        fs::rename(main, aside, ec);
        if (!ec) {
            // The log can hold committed changes that are not yet in the main file. It keeps the
            // "-wal" ending after the new name, which is where SQLite looks for it when the moved
            // file is opened.
            if (fs::exists(wal, ec)) fs::rename(wal, aside + "-wal", ec);
            // Clears what a failed rename left, so the new store does not meet the old one's log.
            fs::remove(wal, ec);
            fs::remove(journal, ec);
            return aside;
        }
        error = ec.message();
    }
    fs::remove(main, ec);
    fs::remove(wal, ec);
    fs::remove(journal, ec);
    if (ec && error.empty()) error = ec.message();
    return "";
}

}  // namespace

// Retries once, and only after damage; an unavailable file is left where it is. If no opening
// succeeds, _db stays null and the object still works from memory.
PrefsStore::PrefsStore(std::string path, PrefsStoreOptions options) : _path(std::move(path)), _options(options) {
    std::string why;
    OpenResult result = TryOpen(why);
    if (result == OpenResult::Damaged) {
        std::string moveError;
        std::string aside = MoveAside(_path, moveError);
        Log::Error("Prefs: the preference store " + _path + " is unreadable (" + why + "); " +
                   (aside.empty() ? std::string("removed it") : "moved it to " + aside) + " and started an empty one");
        result = TryOpen(why);
    }
    if (result != OpenResult::Ok)
        Log::Error("Prefs: cannot open the preference store " + _path + " (" + why +
                   "); preferences are kept in memory for this run");
}

PrefsStore::~PrefsStore() { CloseDb(); }

void PrefsStore::CloseDb() {
    // Statements go before the connection: sqlite3_close_v2 keeps it alive until its last
    // statement is finalized, and the file has to be released before it is moved.
    _upsert.reset();
    _delete.reset();
    _deleteAll.reset();
    if (_db) sqlite3_close_v2(_db);
    _db = nullptr;
}

PrefsStore::OpenResult PrefsStore::TryOpen(std::string& why) {
    CloseDb();
    _values.clear();
    std::error_code ec;
    fs::path file(_path);
    // A bare file name has no parent folder to create.
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec) {
        why = "cannot create its folder: " + ec.message();
        return OpenResult::Unavailable;
    }
    // A folder at this path is reported as unavailable, not damaged, so it is never moved aside.
    if (fs::exists(file, ec) && !fs::is_regular_file(file, ec)) {
        why = "not a regular file";
        return OpenResult::Unavailable;
    }
    try {
        // SQLITE_OPEN_NOMUTEX turns off the connection's own locking, so two threads must not use
        // it at once.
        int rc = sqlite3_open_v2(_path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        Sqlite::Check(_db, rc, "open");
        sqlite3_busy_timeout(_db, _options.busyTimeoutMs);
        // Read-only checks first, so a file found damaged is moved aside exactly as it was.
        {
            Sqlite::Statement check(_db, "PRAGMA quick_check");
            std::string verdict = check.Step() ? check.ColumnText(0) : "";
            // The read has to be over before the journal mode is changed below, hence the reset
            // and the narrow scope.
            check.Reset();
            if (verdict != "ok") throw Sqlite::Error(SQLITE_CORRUPT, "integrity check: " + verdict);
        }
        {
            Sqlite::Statement exists(_db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'");
            bool hasTable = exists.Step() && exists.ColumnInt(0) > 0;
            exists.Reset();
            // Preparing fails (SQLITE_ERROR) when a table of that name has other columns.
            if (hasTable) Sqlite::Statement probe(_db, "SELECT key, kind, value FROM prefs");
        }
        Sqlite::Exec(_db, "PRAGMA journal_mode=WAL");
        // With a write-ahead log this setting does not sync at each commit: changes survive a
        // crash of the process, but a power loss can take the latest ones until a checkpoint.
        // Save() asks for that checkpoint.
        Sqlite::Exec(_db, "PRAGMA synchronous=NORMAL");
        // The value column has no declared type, so integers and text are stored as bound, without
        // conversion.
        Sqlite::Exec(_db,
                     "CREATE TABLE IF NOT EXISTS prefs("
                     "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID");
        _upsert = std::make_unique<Sqlite::Statement>(_db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)");
        _delete = std::make_unique<Sqlite::Statement>(_db, "DELETE FROM prefs WHERE key = ?1");
        _deleteAll = std::make_unique<Sqlite::Statement>(_db, "DELETE FROM prefs");
        LoadValues();
        return OpenResult::Ok;
    } catch (const Sqlite::Error& e) {
        why = e.what();
        int code = e.Code();
        // Needed even when opening itself failed, since SQLite usually hands back a handle then
        // too.
        CloseDb();
        _values.clear();
        return IsDamage(code) ? OpenResult::Damaged : OpenResult::Unavailable;
    }
}

// Accepts a row only if its kind and its storage type agree and the number fits. Other rows are
// counted and left in the file, so one bad entry does not cost the rest.
void PrefsStore::LoadValues() {
    Sqlite::Statement select(_db, "SELECT key, kind, value FROM prefs");
    size_t skipped = 0;
    while (select.Step()) {
        std::string key = select.ColumnText(0);
        int64_t kind = select.ColumnInt(1);
        int type = select.ColumnType(2);
        if ((kind == KindInt || kind == KindFloat) && type == SQLITE_INTEGER) {
            int64_t v = select.ColumnInt(2);
            // An integer entry of 3000000000 is skipped as too large for 32 bits; a float entry of
            // 1065353216 (0x3F800000) loads as 1.0.
            if (kind == KindInt && v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
                _values[key] = static_cast<int32_t>(v);
            else if (kind == KindFloat && v >= 0 && v <= std::numeric_limits<uint32_t>::max())
                _values[key] = std::bit_cast<float>(static_cast<uint32_t>(v));
            else
                ++skipped;
        } else if (kind == KindString && (type == SQLITE_TEXT || type == SQLITE_BLOB)) {
            _values[key] = select.ColumnText(2);
        } else {
            ++skipped;
        }
    }
    if (skipped > 0) Log::Warning("Prefs: ignored " + std::to_string(skipped) + " malformed entries in " + _path);
}

int32_t PrefsStore::GetInt(const std::string& key, int32_t defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    // Types are not converted: after SetFloat on a key, GetInt on it returns the default. The
    // other getters do the same.
    const auto* v = std::get_if<int32_t>(&it->second);
    return v ? *v : defaultValue;
}

float PrefsStore::GetFloat(const std::string& key, float defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    const auto* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string PrefsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    const auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : defaultValue;
}

bool PrefsStore::HasKey(const std::string& key) const { return _values.count(key) > 0; }

void PrefsStore::SetInt(const std::string& key, int32_t value) {
    _values[key] = value;
    Write(key, _values[key]);
}

void PrefsStore::SetFloat(const std::string& key, float value) {
    _values[key] = value;
    Write(key, _values[key]);
}

void PrefsStore::SetString(const std::string& key, const std::string& value) {
    _values[key] = value;
    Write(key, _values[key]);
}

// The statement must be stepped after this; both Write and WriteAll bind through here, so the
// stored form is the same in each.
void PrefsStore::BindUpsert(const std::string& key, const Value& value) {
    _upsert->Bind(1, key);
    if (const auto* i = std::get_if<int32_t>(&value)) {
        _upsert->Bind(2, KindInt);
        _upsert->Bind(3, int64_t{*i});
    } else if (const auto* f = std::get_if<float>(&value)) {
        _upsert->Bind(2, KindFloat);
        // Going through uint32_t keeps the number non-negative, as LoadValues requires: -1.0 is
        // stored as 3212836864.
        _upsert->Bind(3, int64_t{std::bit_cast<uint32_t>(*f)});
    } else {
        _upsert->Bind(2, KindString);
        _upsert->Bind(3, std::get<std::string>(value));
    }
}

void PrefsStore::Write(const std::string& key, const Value& value) {
    Guarded("write \"" + key + "\"", [&] {
        BindUpsert(key, value);
        _upsert->Step();
    });
}

void PrefsStore::DeleteKey(const std::string& key) {
    // A key missing from the map costs no database access.
    if (_values.erase(key) == 0) return;
    Guarded("delete \"" + key + "\"", [&] {
        _delete->Bind(1, key);
        _delete->Step();
    });
}

void PrefsStore::DeleteAll() {
    _values.clear();
    Guarded("delete every key", [&] { _deleteAll->Step(); });
}

void PrefsStore::Save() {
    // A passive checkpoint does what it can without waiting for other connections that are reading
    // or writing.
    Guarded("save", [&] { Sqlite::Exec(_db, "PRAGMA wal_checkpoint(PASSIVE)"); });
}

template <class F>
void PrefsStore::Guarded(const std::string& what, F&& write) {
    // Without a connection the change simply stays in the map, which the caller has already
    // updated.
    if (!_db) return;
    try {
        write();
    } catch (const Sqlite::Error& e) {
        if (e.Code() == SQLITE_CORRUPT || e.Code() == SQLITE_NOTADB) {
            // The failed write is not repeated: the map already holds the change, and Recover
            // writes the whole map.
            Recover(e.what());
        } else {
            Log::Error("Prefs: could not " + what + " in " + _path + " (" + e.what() +
                       "); the value is kept in memory for this run");
        }
    }
}

void PrefsStore::Recover(const std::string& why) {
    // Taken out first because TryOpen clears _values.
    auto values = std::move(_values);
    CloseDb();
    std::string moveError;
    std::string aside = MoveAside(_path, moveError);
    Log::Error("Prefs: the preference store " + _path + " was damaged while in use (" + why + "); " +
               (aside.empty() ? std::string("removed it") : "moved it to " + aside) +
               " and wrote the current values to a new one");
    std::string openError;
    OpenResult result = TryOpen(openError);
    // Put back before the result is checked, so the values survive a failed reopening as well.
    _values = std::move(values);
    if (result != OpenResult::Ok) {
        Log::Error("Prefs: cannot reopen " + _path + " (" + openError + "); preferences are kept in memory for this run");
        return;
    }
    WriteAll();
}

// Writes the whole map in one transaction, so the new file gets all the values or none. It does
// not use Guarded, so damage met here cannot start Recover again.
void PrefsStore::WriteAll() {
    try {
        // Takes the write lock at the start, so a competing writer shows up before any row is
        // written.
        Sqlite::Exec(_db, "BEGIN IMMEDIATE");
        for (const auto& [key, value] : _values) {
            BindUpsert(key, value);
            _upsert->Step();
        }
        Sqlite::Exec(_db, "COMMIT");
    } catch (const Sqlite::Error& e) {
        Log::Error(std::string("Prefs: could not rewrite the values (") + e.what() + "); they are kept in memory for this run");
        try {
            // Without this an open transaction would swallow later writes, which would then never
            // be committed. It fails harmlessly when BEGIN itself had failed.
            Sqlite::Exec(_db, "ROLLBACK");
        } catch (const Sqlite::Error&) {
        }
    }
}

}  // namespace Engine::Prefs
