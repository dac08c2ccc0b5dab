/*
 * Tests the SQLite-backed store directly: typed values, exact round trips, survival of a killed
 * process, and recovery from damaged, locked or unusable files. Most tests write with one store,
 * let its scope close it and read with a second one, so what they compare came from the file.
 * Damaged files are moved to the next free ".corrupt-N" name and replaced, while a locked file or
 * a folder is left in place and values stay in memory. RunSql and the damage functions change the
 * file behind the store's back, and captured logs show how each case was reported.
 */
#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "tests/engine/prefs/TempDir.h"

using namespace Engine;
using Engine::Prefs::PrefsStore;
using Engine::Prefs::PrefsStoreOptions;
using PrefsTests::ReadBytes;
using PrefsTests::TempDir;
using PrefsTests::WriteBytes;

namespace {

// Runs `sql` on the file with a plain connection of the test's own.
void RunSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    // The message is copied before SQLite's buffer is freed, and the connection is closed before
    // the result is asserted, because a failed ASSERT returns at once.
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

TEST(PrefsStore, MissingKeysGiveTheDefault) {
    TempDir dir;
    PrefsStore store(dir.File("prefs.sqlite3"));
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_FALSE(store.HasKey("absent"));
    EXPECT_EQ(store.GetInt("absent"), 0);
    EXPECT_EQ(store.GetInt("absent", -7), -7);
    EXPECT_FLOAT_EQ(store.GetFloat("absent", 2.5f), 2.5f);
    EXPECT_EQ(store.GetString("absent"), "");
    EXPECT_EQ(store.GetString("absent", "fallback"), "fallback");
    EXPECT_FALSE(store.HasKey("absent")) << "reading never writes the default";
}

enum class Kind { Int, Float, String };

// One pairing of the type written with the type read back.
struct TypeCase {
    const char* name;
    Kind written;
    Kind read;
    // True when the stored value must come back, false when the getter must give its default.
    bool givesStored;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.name; }

class PrefsTypes : public ::testing::TestWithParam<TypeCase> {};

// Each key keeps the type of its last Set; another getter gives the default, also after a
// reopen (the type is stored with the value).
TEST_P(PrefsTypes, ReadingAsAnotherTypeGivesTheDefault) {
    const auto& c = GetParam();
    TempDir dir;
    const std::string path = dir.File("prefs.sqlite3");
    {
        PrefsStore store(path);
        // The values differ from the defaults used below (-1, -1.0 and "dflt"), so a default
        // cannot pass for a stored value.
        if (c.written == Kind::Int) store.SetInt("k", 42);
        if (c.written == Kind::Float) store.SetFloat("k", 4.25f);
        if (c.written == Kind::String) store.SetString("k", "text");
    }
    PrefsStore store(path);
    EXPECT_TRUE(store.HasKey("k"));
    switch (c.read) {
        case Kind::Int: EXPECT_EQ(store.GetInt("k", -1), c.givesStored ? 42 : -1); break;
        case Kind::Float: EXPECT_FLOAT_EQ(store.GetFloat("k", -1.0f), c.givesStored ? 4.25f : -1.0f); break;
        case Kind::String: EXPECT_EQ(store.GetString("k", "dflt"), c.givesStored ? "text" : "dflt"); break;
    }
}

// All nine pairings of three written and three read types; only the three where both agree give
// the stored value. GoogleTest needs the names to be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PrefsTypes,
                         ::testing::Values(TypeCase{"IntAsInt", Kind::Int, Kind::Int, true},
                                           TypeCase{"IntAsFloat", Kind::Int, Kind::Float, false},
                                           TypeCase{"IntAsString", Kind::Int, Kind::String, false},
                                           TypeCase{"FloatAsFloat", Kind::Float, Kind::Float, true},
                                           TypeCase{"FloatAsInt", Kind::Float, Kind::Int, false},
                                           TypeCase{"FloatAsString", Kind::Float, Kind::String, false},
                                           TypeCase{"StringAsString", Kind::String, Kind::String, true},
                                           TypeCase{"StringAsInt", Kind::String, Kind::Int, false},
                                           TypeCase{"StringAsFloat", Kind::String, Kind::Float, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrefsStore, ValuesSurviveCloseAndReopenExactly) {
    TempDir dir;
    const std::string path = dir.File("nested/folder/prefs.sqlite3");
    // The length is passed because the text contains a zero byte, where a plain C string would end
    // after "a". The five bytes are a, 0, b, 0xff and 0xfe.
    const std::string binary("a\0b\xff\xfe", 5);
    {
        PrefsStore store(path);
        store.SetInt("min", std::numeric_limits<int32_t>::min());
        store.SetInt("max", std::numeric_limits<int32_t>::max());
        store.SetInt("low-word", -1);  // a double's low word with its top bit set
        // SQLite turns a NaN bound as a double into NULL, so this value would be lost if floats
        // were stored that way.
        store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store.SetFloat("negzero", -0.0f);
        store.SetFloat("inf", -std::numeric_limits<float>::infinity());
        // The smallest positive float, about 1.4e-45, which becomes zero if it is rounded or
        // flushed on the way.
        store.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
        store.SetString("binary", binary);
        store.SetString("utf8", "Grüße ✓");
        store.SetString("", "empty key");
        // This key comes back intact only if keys are never pasted unescaped into the SQL text.
        store.SetString("quote'); DROP TABLE prefs; --", "v");
        // The second Set replaces both value and type, so GetInt gives its default of 9 after the
        // reopen.
        store.SetInt("changes type", 1);
        store.SetString("changes type", "now a string");
    }
    PrefsStore store(path);
    EXPECT_EQ(store.GetInt("min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store.GetInt("max"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(store.GetInt("low-word"), -1);
    // NaN is unequal to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(store.GetFloat("nan")));
    // -0.0f equals 0.0f when compared as floats; only the bits show that the sign was kept.
    EXPECT_EQ(std::bit_cast<uint32_t>(store.GetFloat("negzero")), std::bit_cast<uint32_t>(-0.0f));
    EXPECT_EQ(store.GetFloat("inf"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(store.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(store.GetString("binary"), binary);
    EXPECT_EQ(store.GetString("utf8"), "Grüße ✓");
    EXPECT_EQ(store.GetString(""), "empty key");
    EXPECT_EQ(store.GetString("quote'); DROP TABLE prefs; --"), "v");
    EXPECT_EQ(store.GetString("changes type"), "now a string");
    EXPECT_EQ(store.GetInt("changes type", 9), 9);
}

TEST(PrefsStore, DeletionsPersist) {
    TempDir dir;
    const std::string path = dir.File("prefs.sqlite3");
    {
        PrefsStore store(path);
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        store.DeleteKey("a");
        // Deleting a key that does not exist does nothing and must not disturb the other entries.
        store.DeleteKey("never there");
        EXPECT_FALSE(store.HasKey("a"));
    }
    {
        PrefsStore store(path);
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_EQ(store.GetInt("b"), 2);
        store.DeleteAll();
        EXPECT_FALSE(store.HasKey("b"));
        // Written after DeleteAll on the same store, to show that clearing does not stop later
        // writes from reaching the file.
        store.SetInt("after", 3);
    }
    PrefsStore store(path);
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_EQ(store.GetInt("after"), 3);
}

// A child process writes and then dies without Save, without closing the store and
// without running any destructor.
TEST(PrefsStore, WritesSurviveAProcessKilledWithoutSave) {
    TempDir dir;
    const std::string path = dir.File("prefs.sqlite3");
    { PrefsStore(path).SetInt("before", 1); }
    // The store that wrote "before" is already closed, as an SQLite connection must not be carried
    // across a fork.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto* store = new PrefsStore(path);  // never closed
        store->SetInt("before", 2);
        store->SetString("token", "abc");
        store->DeleteKey("missing");
        // SIGKILL cannot be caught, so no cleanup code runs. Should raise ever return, _exit keeps
        // the child from going on with the parent's tests, and the parent then sees a normal exit
        // and fails the test.
        raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ScopedLogCapture log;
    PrefsStore store(path);
    // The value is 2 and not the earlier 1, so the write had left the process by the time SetInt
    // returned.
    EXPECT_EQ(store.GetInt("before"), 2);
    EXPECT_EQ(store.GetString("token"), "abc");
    // The abrupt end must not be mistaken for damage on the next open.
    EXPECT_EQ(log.Sink().Count(LogLevel::Error), 0u);
}

struct DamageCase {
    const char* name;
    // Turns a healthy store holding "old" = 1 into a damaged file.
    void (*damage)(const std::string& path);
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

// Replaces the whole file, header included, so SQLite does not recognise it as a database.
void Garbage(const std::string& path) { WriteBytes(path, std::string(4096, '\x5a') + "not a database"); }
void Truncated(const std::string& path) {
    std::string bytes = ReadBytes(path);
    WriteBytes(path, bytes.substr(0, 100));  // the header survives, the pages do not
}
// Bytes from offset 100 on are overwritten while SQLite's 100-byte header stays, so the file still
// looks like a database until its pages are read. The pattern keeps the low byte of i * 7: at i =
// 100 that is 700, stored as 188.
void ScribbledPages(const std::string& path) {
    std::string bytes = ReadBytes(path);
    for (size_t i = 100; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    WriteBytes(path, bytes);
}
// Makes a sound database whose prefs table has the wrong columns. The old file is removed first,
// because CREATE TABLE fails if the table already exists.
void ForeignSchema(const std::string& path) {
    std::filesystem::remove(path);
    RunSql(path, "CREATE TABLE prefs(name TEXT, number INTEGER); INSERT INTO prefs VALUES('x', 1);");
}

class PrefsDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(PrefsDamage, IsLoggedMovedAsideAndReplacedByAnEmptyUsableStore) {
    TempDir dir;
    const std::string path = dir.File("prefs.sqlite3");
    {
        PrefsStore store(path);
        store.SetInt("old", 1);
        store.Save();
    }
    GetParam().damage(path);
    // Read before the store opens the file, so that it can be compared with the copy moved aside.
    const std::string damaged = ReadBytes(path);
    {
        ScopedLogCapture log;
        PrefsStore store(path);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "is unreadable"));
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_FALSE(store.HasKey("old"));
        store.SetInt("new", 2);
    }
    EXPECT_TRUE(ReadBytes(path + ".corrupt-1") == damaged) << "the damaged file is kept as it was";
    // The second open finds the replacement healthy: the new value is there and no error is
    // logged.
    ScopedLogCapture log;
    PrefsStore store(path);
    EXPECT_EQ(store.GetInt("new"), 2);
    EXPECT_EQ(log.Sink().Count(LogLevel::Error), 0u);
}

// ForeignSchema is the one case that SQLite itself reads without complaint; the store has to
// notice the wrong table.
INSTANTIATE_TEST_SUITE_P(Cases, PrefsDamage,
                         ::testing::Values(DamageCase{"Garbage", Garbage}, DamageCase{"Truncated", Truncated},
                                           DamageCase{"ScribbledPages", ScribbledPages},
                                           DamageCase{"ForeignSchema", ForeignSchema}),
                         [](const auto& info) { return std::string(info.param.name); });

// Damage that appears under an open store surfaces at the next write: the file is moved
// aside and every value the store holds is written to a new one.
TEST(PrefsStore, DamageFoundWhileInUseIsRepairedFromMemory) {
    TempDir dir;
    const std::string path = dir.File("prefs.sqlite3");
    ScopedLogCapture log;
    {
        PrefsStore store(path);
        store.SetInt("a", 1);
        store.Save();
        {
            // Scribble over the table's page, then let another connection commit so the
            // store's page cache is dropped and the page is read again.
            std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
            // With pages of 4096 bytes this is the start of the second page, so the header and
            // schema on the first stay readable.
            f.seekp(4096);
            f << std::string(4096, '\x5a');
        }
        RunSql(path, "PRAGMA user_version=5");
        // The write that meets the damage must not lose its own value: "b" is expected in the new
        // file along with "a".
        store.SetInt("b", 2);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "damaged while in use"));
        // Shows that the same store object goes on writing to the new file after the repair.
        store.SetInt("c", 3);
    }
    EXPECT_TRUE(std::filesystem::exists(path + ".corrupt-1"));
    PrefsStore store(path);
    EXPECT_EQ(store.GetInt("a"), 1);
    EXPECT_EQ(store.GetInt("b"), 2);
    EXPECT_EQ(store.GetInt("c"), 3);
}

TEST(PrefsStore, RepeatedDamageTakesTheNextFreeAsideName) {
    TempDir dir;
    const std::string path = dir.File("prefs.sqlite3");
    ScopedLogCapture log;
    for (int i = 0; i < 2; ++i) {
        // Each round overwrites the path with garbage, the second time over the replacement made
        // in the first. The store closes at the end of the round, so the next overwrite does not
        // hit an open database.
        Garbage(path);
        PrefsStore store(path);
        store.SetInt("k", i);
    }
    EXPECT_TRUE(std::filesystem::exists(path + ".corrupt-1"));
    EXPECT_TRUE(std::filesystem::exists(path + ".corrupt-2"));
}

TEST(PrefsStore, AnEmptyFileIsANewStoreNotDamage) {
    TempDir dir;
    const std::string path = dir.File("prefs.sqlite3");
    // SQLite itself treats a file of zero length as a new, empty database.
    WriteBytes(path, "");
    ScopedLogCapture log;
    PrefsStore store(path);
    store.SetInt("k", 1);
    EXPECT_EQ(log.Sink().Count(LogLevel::Error), 0u);
    EXPECT_FALSE(std::filesystem::exists(path + ".corrupt-1"));
}

// Rows another writer left that this store cannot type are skipped; the rest loads.
TEST(PrefsStore, MalformedRowsAreSkippedWithAWarning) {
    TempDir dir;
    const std::string path = dir.File("prefs.sqlite3");
    { PrefsStore(path).SetInt("good", 5); }
    // The columns are key, kind and value. Kind 9 is unknown, 5000000000 is above the int32 limit
    // of 2147483647, and 'seven' is text under the integer kind, which SQLite accepts even in an
    // integer column.
    RunSql(path,
           "INSERT INTO prefs VALUES('bad kind', 9, 1);"
           "INSERT INTO prefs VALUES('too big', 1, 5000000000);"
           "INSERT INTO prefs VALUES('text int', 1, 'seven');");
    ScopedLogCapture log;
    PrefsStore store(path);
    EXPECT_EQ(store.GetInt("good"), 5);
    EXPECT_FALSE(store.HasKey("bad kind"));
    EXPECT_FALSE(store.HasKey("too big"));
    EXPECT_FALSE(store.HasKey("text int"));
    // The three bad rows are counted in one message.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "ignored 3 malformed entries"));
}

// A store locked by another process is not damaged: it must not be moved aside.
TEST(PrefsStore, ABusyStoreIsLeftAloneAndValuesLiveInMemory) {
    TempDir dir;
    const std::string path = dir.File("prefs.sqlite3");
    { PrefsStore(path).SetInt("kept", 1); }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // In WAL mode an exclusive transaction still lets readers in. Switching to the rollback
    // journal first makes the lock shut out reads as well, so the store cannot load at all.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA journal_mode=DELETE; BEGIN EXCLUSIVE; INSERT INTO prefs VALUES('x', 1, 1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        ScopedLogCapture log;
        PrefsStore store(path, PrefsStoreOptions{0});
        EXPECT_FALSE(store.IsPersistent());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "kept in memory"));
        store.SetInt("memory", 3);
        EXPECT_EQ(store.GetInt("memory"), 3);
    }
    // Discards the row "x" and releases the lock, so that the file can be opened again below.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_FALSE(std::filesystem::exists(path + ".corrupt-1"));
    PrefsStore store(path);
    EXPECT_EQ(store.GetInt("kept"), 1);
    // Values set while the file was locked lived in that store object only and are not written to
    // the file later.
    EXPECT_FALSE(store.HasKey("memory"));
}

TEST(PrefsStore, APathThatIsAFolderFallsBackToMemory) {
    TempDir dir;
    const std::string path = dir.File("prefs.sqlite3");
    // A folder at the file's own path makes it impossible for SQLite to open a database there.
    std::filesystem::create_directories(path);
    ScopedLogCapture log;
    PrefsStore store(path);
    EXPECT_FALSE(store.IsPersistent());
    store.SetString("k", "v");
    EXPECT_EQ(store.GetString("k"), "v");
    // Save must also return normally when there is no file behind the store.
    store.Save();
    EXPECT_TRUE(std::filesystem::is_directory(path)) << "a folder is never moved aside";
}

}  // namespace
