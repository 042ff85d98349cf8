// Stored preferences that cannot be used are moved aside and replaced; a file that only cannot be
// written (a full disk) is read as it is and never replaced.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FullDisk.h"
#include "tests/support/GameProcess.h"

namespace {

namespace fs = std::filesystem;

// The ASSERT leaves only this function, not the test that called it. The connection is closed
// before returning, so the file is free for whatever the caller does next.
void Sql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A good preferences file with enough in it to span many pages.
void WriteGoodFile(const std::string& path) {
    eng::Prefs p(path);
    // Forty values of 1000 characters come to about 40 KB, well past the 5000 bytes one case
    // keeps. Value i repeats the letter 'a' + i % 26, so key1 holds b's, key2 c's and key3 d's,
    // which later tests rely on. The file is closed when p goes out of scope.
    for (int i = 0; i < 40; ++i)
        p.SetString("key" + std::to_string(i), std::string(1000, static_cast<char>('a' + i % 26)));
}

TEST(PrefsRecovery, AnUnusableFileIsMovedAsideWithItsSideFilesAndAFreshOneServes) {
    const struct {
        const char* what;
        void (*make)(const std::string& path);
    } cases[] = {
        {"truncated to 5000 bytes",
         [](const std::string& path) {
             WriteGoodFile(path);
             // The start of the database survives, including its header, but most of its pages are
             // gone.
             fs::resize_file(path, 5000);
         }},
        {"random bytes",
         [](const std::string& path) {
             // The fixed seed gives the same bytes on every run.
             std::mt19937 rng(7);
             std::ofstream out(path, std::ios::binary);
             for (int i = 0; i < 8192; ++i) out.put(static_cast<char>(rng()));
         }},
        {"a text file", [](const std::string& path) { std::ofstream(path) << "{\"Level\": 3}\n"; }},
        {"a folder", [](const std::string& path) { fs::create_directories(path + "/inside"); }},
        {"another schema",
         [](const std::string& path) { Sql(path, "CREATE TABLE prefs (name TEXT, data BLOB)"); }},
        {"a view",
         [](const std::string& path) {
             // The view answers queries with the expected column names, but SQLite does not let
             // rows be inserted into a plain view.
             Sql(path,
                 "CREATE TABLE t (key TEXT PRIMARY KEY, kind INTEGER, value); CREATE VIEW prefs AS SELECT * "
                 "FROM t");
         }},
        {"a key that is not unique",
         [](const std::string& path) {
             // The columns have the right names, yet nothing stops two rows from sharing a key.
             Sql(path, "CREATE TABLE prefs (key TEXT, kind INTEGER NOT NULL, value)");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir dir;
        const std::string path = dir.path() + "/prefs.sqlite";
        c.make(path);
        // Written after make, whose own connections are closed by then; SQLite could otherwise
        // replace or delete this file while the case was being set up.
        testing_support::WriteFile(dir.path(), "prefs.sqlite-wal", "wal of the damaged file");
        // A folder has no bytes to compare, so for that case only the existence of the moved path
        // is checked.
        const bool wasFile = fs::is_regular_file(path);
        const std::string before = wasFile ? testing_support::Slurp(path) : "";

        eng::LogCapture log;
        {
            eng::Prefs p(path);
            ASSERT_TRUE(p.ok());
            const std::string aside = p.movedAsideTo();
            ASSERT_FALSE(aside.empty());
            // rfind with position 0 matches only at the start, so this checks the prefix and
            // leaves the rest of the name open.
            EXPECT_EQ(aside.rfind(path + ".unreadable-", 0), 0u) << aside;
            EXPECT_TRUE(fs::exists(aside));
            if (wasFile) {
                EXPECT_EQ(testing_support::Slurp(aside), before);
            }
            // The side file has to move along with its database; left behind, it would sit beside
            // the fresh file under the name SQLite uses for that file's log.
            EXPECT_EQ(testing_support::Slurp(aside + "-wal"), "wal of the damaged file");
            EXPECT_TRUE(p.SetString("_characterData", "{}"));
        }
        bool warned = false;
        for (const auto& e : log.Entries())
            warned = warned || (e.level == eng::LogLevel::Warning &&
                                e.text.find("cannot be used") != std::string::npos);
        EXPECT_TRUE(warned);
        // The fresh file is a good one: the next start reads it and moves nothing.
        eng::Prefs again(path);
        EXPECT_TRUE(again.movedAsideTo().empty());
        EXPECT_EQ(again.GetString("_characterData"), "{}");
    }
}

TEST(PrefsRecovery, AGoodFileIsNeverMovedAndOldSchemasStillServe) {
    testing_support::TempDir dir;
    const std::string path = dir.path() + "/prefs.sqlite";
    WriteGoodFile(path);
    eng::Prefs p(path);
    EXPECT_TRUE(p.movedAsideTo().empty());
    EXPECT_EQ(p.GetString("key1"), std::string(1000, 'b'));
    // Copy moves any kind of value; GetText reads text whatever kind it was stored as.
    p.SetInt("n", 4);
    EXPECT_TRUE(p.Copy("n", "m"));
    EXPECT_EQ(p.GetInt("m"), 4);
    // Copying an absent key reports success and leaves the target alone, so "m" still holds 4.
    EXPECT_TRUE(p.Copy("absent", "m"));
    EXPECT_EQ(p.GetInt("m"), 4);
    // The kind is changed through a second connection while p stays open. The value is still text,
    // so GetString sees the wrong kind and returns its fallback, while GetText goes by the value
    // and returns the text. The integer under "n" gives GetText nothing to return.
    Sql(path, "UPDATE prefs SET kind = 1 WHERE key = 'key2'");
    EXPECT_EQ(p.GetString("key2", "none"), "none");
    EXPECT_EQ(p.GetText("key2"), std::string(1000, 'c'));
    EXPECT_EQ(p.GetText("n"), std::nullopt);
}

TEST(PrefsRecovery, AFullDiskKeepsTheStoredValuesReadableAndWritesFailUntilThereIsRoom) {
    testing_support::TempDir dir;
    WriteGoodFile(dir.path() + "/prefs.sqlite");
    const std::string failure =
        testing_support::InFullDisk(dir.path(), [](const std::string& d, const auto& fill) {
            const std::string path = d + "/prefs.sqlite";
            fill(true);
            {
                eng::Prefs p(path);
                if (!p.ok()) return std::string("not open on a full disk");
                if (!p.movedAsideTo().empty()) return "a good file was moved aside: " + p.movedAsideTo();
                if (p.GetString("key3") != std::string(1000, 'd'))
                    return std::string("the stored value is not read");
                // The new value is five times the size of the whole set of stored values, so it
                // cannot fit into space the file already has.
                if (p.SetString("key3", std::string(200000, 'z')))
                    return std::string("a write on a full disk succeeded");
                if (p.GetString("key3") != std::string(1000, 'd'))
                    return std::string("a failed write changed the value");
            }
            // The first Prefs is closed before room is made, so the second one shows what the file
            // itself holds after the failed write.
            fill(false);
            eng::Prefs p(path);
            if (!p.movedAsideTo().empty()) return std::string("moved aside after the disk had room");
            if (p.GetString("key3") != std::string(1000, 'd'))
                return std::string("the value did not survive");
            if (!p.SetString("key3", "new")) return std::string("no write with room");
            return std::string();
        });
    EXPECT_EQ(failure, "");
}

}  // namespace
