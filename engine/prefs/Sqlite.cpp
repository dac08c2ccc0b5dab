/*
 * Wraps a prepared SQLite statement so that it can be used repeatedly: bind, step until false,
 * bind anew. A failure surfaces as an Error thrown from Check or Step, and Exec runs the same loop
 * once for SQL without parameters. Column values are to be read after Step has returned true and
 * before the next Step or Reset.
 */
#include "engine/prefs/Sqlite.h"

#include <sqlite3.h>

namespace Engine::Prefs::Sqlite {

void Check(sqlite3* db, int rc, const char* what) {
    if (rc == SQLITE_OK) return;
    std::string message = std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    // The low byte is the primary code: the extended 517 (SQLITE_BUSY_SNAPSHOT) becomes 5
    // (SQLITE_BUSY).
    throw Error(rc & 0xFF, message);
}

Statement::Statement(sqlite3* db, const char* sql) : _db(db) {
    Check(db, sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr), "prepare");
}

Statement::~Statement() { sqlite3_finalize(_stmt); }

void Statement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT: SQLite copies the bytes; an explicit length keeps embedded NULs.
    Check(_db, sqlite3_bind_text(_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT), "bind");
}

void Statement::Bind(int index, int64_t value) { Check(_db, sqlite3_bind_int64(_stmt, index, value), "bind"); }

bool Statement::Step() {
    int rc = sqlite3_step(_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) {
        Reset();
        return false;
    }
    // sqlite3_reset returns the same error; the message is read before it.
    Error error(rc & 0xFF, std::string("step: ") + sqlite3_errmsg(_db));
    Reset();
    throw error;
}

void Statement::Reset() {
    sqlite3_reset(_stmt);
    // sqlite3_reset keeps the bindings; without this, a parameter left unbound next time would
    // reuse its old value instead of NULL.
    sqlite3_clear_bindings(_stmt);
}

int Statement::ColumnType(int column) const { return sqlite3_column_type(_stmt, column); }
int64_t Statement::ColumnInt(int column) const { return sqlite3_column_int64(_stmt, column); }

std::string Statement::ColumnText(int column) const {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(_stmt, column));
    int size = sqlite3_column_bytes(_stmt, column);
    return bytes ? std::string(bytes, static_cast<size_t>(size)) : std::string();
}

void Exec(sqlite3* db, const char* sql) {
    Statement s(db, sql);
    while (s.Step()) {
    }
}

}  // namespace Engine::Prefs::Sqlite
