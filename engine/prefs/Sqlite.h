#pragma once
// Thin RAII helpers over the SQLite C API for the preference store. Every statement is
// prepared and every value bound: no SQL text is ever built from data.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace Engine::Prefs::Sqlite {

// A failed SQLite call: `Code()` is the primary result code (SQLITE_CORRUPT, SQLITE_BUSY ...).
class Error : public std::runtime_error {
public:
    Error(int code, const std::string& message) : std::runtime_error(message), _code(code) {}
    int Code() const { return _code; }

private:
    int _code;
};

// Throws Error when `rc` is not SQLITE_OK.
void Check(sqlite3* db, int rc, const char* what);

class Statement {
public:
    Statement(sqlite3* db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters count from 1.
    void Bind(int index, std::string_view text);
    void Bind(int index, int64_t value);
    // True when a row is ready, false when the statement is done; throws on failure. The
    // statement is reset automatically before the next use once it is done or fails.
    bool Step();
    void Reset();

    int ColumnType(int column) const;  // SQLITE_INTEGER, SQLITE_TEXT ...
    int64_t ColumnInt(int column) const;
    std::string ColumnText(int column) const;

private:
    sqlite3* _db;
    sqlite3_stmt* _stmt = nullptr;
};

// Runs a statement with no parameters, ignoring rows it returns.
void Exec(sqlite3* db, const char* sql);

}  // namespace Engine::Prefs::Sqlite
