/*
 * Keeps typed values by key in one SQLite table and decides at construction what to do with a file
 * that will not open. A normal open comes first; damage leads to moving the file aside and opening
 * again, other failures to a reopen with exclusive locking. After that db_ is either a connection
 * whose schema has been checked or null, and with null the getters return their fallback and the
 * setters return false. Keyed reads and writes each prepare their own statement on that
 * connection, so a Transaction groups them just by running BEGIN and COMMIT around them.
 */
#include "engine/storage/Prefs.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

namespace eng {

namespace {
// Owns one prepared statement for a scope. A null connection or SQL that does not compile makes it
// false, which is how the methods below handle a store that is not open. It has to be gone before
// Close(), as sqlite3_close refuses to close a connection with unfinalized statements.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    Stmt(sqlite3* db, const char* sql) {
        if (db && sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) s = nullptr;
    }
    ~Stmt() { sqlite3_finalize(s); }
    explicit operator bool() const { return s != nullptr; }
};
}  // namespace

namespace {
// A result of Open() meaning "this file is not a preferences database we can use".
constexpr int kUnusable = -1;

// Decides between replacing the file and keeping it. Codes such as SQLITE_FULL or SQLITE_BUSY are
// not damage, so they leave the file in place.
bool IsDamage(int rc) {
    return rc == kUnusable || rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT || rc == SQLITE_FORMAT;
}

// Fixed-width UTC without colons, so it fits in a file name and names sort by time. The 16
// characters and the terminator fit in the 32 bytes.
std::string UtcStamp() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}
}  // namespace

Prefs::Prefs(std::string path) : path_(std::move(path)) {
    // SQLite resets side files it cannot use as soon as it opens the file: what they held is
    // read first, so that a file moved aside keeps them as they were.
    for (const char* side : {"-wal", "-shm"}) {
        // The error_code overloads keep a missing side file from throwing. A size that cannot be
        // read comes back as the largest uintmax_t, so it fails the 64 MiB limit and is skipped
        // too.
        std::error_code ec;
        const std::string p = path_ + side;
        if (!std::filesystem::is_regular_file(p, ec) || std::filesystem::file_size(p, ec) > kMaxSideBytes)
            continue;
        std::ifstream in(p, std::ios::binary);
        sideFiles_.emplace_back(
            side, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    std::string error;
    int rc = Open(false, error);
    if (rc == SQLITE_OK) {
        // The copies serve MoveAside() alone; a usable file frees their memory at once.
        sideFiles_.clear();
        return;
    }
    if (IsDamage(rc)) {
        // The next Open() may overwrite error, and the warning needs the first reason.
        const std::string why = error;
        MoveAside();
        // Once the old file is renamed, the path is free and SQLite creates an empty database
        // there. If the rename failed, this tries the same file again and movedAside_ stays empty.
        rc = Open(false, error);
        if (rc == SQLITE_OK) {
            Log::Warning("Stored preferences " + path_ + " cannot be used (" + why + "); " +
                         (movedAside_.empty() ? std::string("they could not be moved aside")
                                              : "they are kept as " + movedAside_) +
                         " and a fresh file is used");
            return;
        }
    } else {
        // Nothing says the file is bad, only that it cannot be written now (a full disk): read it
        // as it is. Exclusive locking keeps SQLite's index in memory instead of a file beside it.
        const std::string why = error;
        rc = Open(true, error);
        if (rc == SQLITE_OK) {
            Log::Error("Stored preferences " + path_ + " cannot be written (" + why +
                       "); what is stored is read, and writes fail until there is room");
            return;
        }
    }
    // The object stays usable in this state: ok() is false and db_ is null.
    Log::Error("Stored preferences are not open: " + path_ + ": " + error);
}

void Prefs::Close() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

// Each failing exit leaves db_ null and error filled. The order matters: locking mode before WAL,
// and the schema check before the table is created, so that nothing is added to a database that
// belongs to something else.
int Prefs::Open(bool exclusive, std::string& error) {
    Close();
    std::error_code ec;
    // SQLite would report a folder as a plain failure to open, which does not count as damage.
    // Testing first turns it into kUnusable, so it is moved aside.
    if (std::filesystem::exists(path_, ec) && !std::filesystem::is_regular_file(path_, ec)) {
        error = "it is not a file";
        return kUnusable;
    }
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // sqlite3_open_v2 usually hands back a handle even when it fails, and that handle must be
    // closed. The message belongs to the handle, so it is copied before Close().
    const auto fail = [&](int code) {
        error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        Close();
        return code;
    };
    if (rc != SQLITE_OK) return fail(rc);
    // A lock held by another connection is waited for up to two seconds before SQLITE_BUSY comes
    // back.
    sqlite3_busy_timeout(db_, 2000);
    // Has to precede the first WAL access: only a connection that is already exclusive by then
    // does without the shared-memory file.
    if (exclusive &&
        (rc = sqlite3_exec(db_, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return fail(rc);
    // WAL keeps the previous record readable if the process dies in the middle of a write.
    if ((rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return fail(rc);
    sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    // CheckSchema() sets error itself; going through fail() would replace its text with SQLite's
    // last message.
    if ((rc = CheckSchema(error)) != SQLITE_OK) {
        Close();
        return rc;
    }
    if (!HasTable()) {
        // `value` has no declared type, so SQLite keeps text, integer or real as it was bound,
        // which GetText() relies on. The primary key is what ON CONFLICT(key) in the writes needs.
        rc = sqlite3_exec(db_, "CREATE TABLE prefs (key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value)",
                          nullptr, nullptr, nullptr);
        // Without room for the table an empty file reads as empty; writes fail until there is room.
        if (rc != SQLITE_OK && !exclusive) return fail(rc);
    }
    return SQLITE_OK;
}

bool Prefs::HasTable() const {
    Stmt st(db_, "SELECT 1 FROM sqlite_master WHERE name = 'prefs' AND type = 'table'");
    return st && sqlite3_step(st.s) == SQLITE_ROW;
}

// Tests the pages, then what kind of object prefs is, then its columns. kUnusable means the
// content is wrong and the file may be replaced; another code means the test itself could not run,
// and the file is kept.
int Prefs::CheckSchema(std::string& error) {
    // A statement that fails: damage when SQLite says so, else the failure itself.
    const auto failed = [&] {
        error = sqlite3_errmsg(db_);
        const int rc = sqlite3_errcode(db_);
        // SQLITE_OK must not leave a failing path, since Open() would take the file as usable.
        return IsDamage(rc) ? kUnusable : (rc == SQLITE_OK ? SQLITE_ERROR : rc);
    };
    {
        // quick_check gives one row "ok", or rows naming problems, of which the first is enough
        // for the message.
        Stmt st(db_, "PRAGMA quick_check");
        if (!st) return failed();
        if (sqlite3_step(st.s) != SQLITE_ROW) return failed();
        const auto* text = sqlite3_column_text(st.s, 0);
        const std::string first = text ? reinterpret_cast<const char*>(text) : "";
        if (first != "ok") {
            error = "it is damaged: " + first;
            return kUnusable;
        }
    }
    {
        // The type is not filtered here, so that a view or index named prefs is refused instead of
        // passing for a new file.
        Stmt st(db_, "SELECT type FROM sqlite_master WHERE name = 'prefs'");
        if (!st) return failed();
        const int rc = sqlite3_step(st.s);
        if (rc == SQLITE_DONE) return SQLITE_OK;  // a new file: the table is made
        if (rc != SQLITE_ROW) return failed();
        const auto* type = sqlite3_column_text(st.s, 0);
        if (!type || std::string(reinterpret_cast<const char*>(type)) != "table") {
            error = "its prefs is not a table";
            return kUnusable;
        }
    }
    // The columns the statements use, with the key unique (the writes replace by key).
    Stmt st(db_, "SELECT name, pk FROM pragma_table_info('prefs')");
    if (!st) return failed();
    bool key = false, kind = false, value = false;
    while (sqlite3_step(st.s) == SQLITE_ROW) {
        const auto* n = sqlite3_column_text(st.s, 0);
        const std::string name = n ? reinterpret_cast<const char*>(n) : "";
        // pk is the column's place in the primary key counted from 1, and 0 outside it, so a plain
        // column named key is refused. Further columns are ignored.
        key = key || (name == "key" && sqlite3_column_int(st.s, 1) == 1);
        kind = kind || name == "kind";
        value = value || name == "value";
    }
    if (!key || !kind || !value) {
        error = "its prefs table does not have the columns key (the primary key), kind and value";
        return kUnusable;
    }
    return SQLITE_OK;
}

// Closing comes first because the last connection to close may fold the WAL into the file and
// delete it. If the main file cannot be renamed, nothing else is touched.
void Prefs::MoveAside() {
    Close();
    const std::string target = path_ + ".unreadable-" + UtcStamp();
    std::error_code ec;
    std::filesystem::rename(path_, target, ec);
    if (ec) {
        Log::Error("Cannot move the stored preferences " + path_ + " aside: " + ec.message());
        return;
    }
    movedAside_ = target;
    // SQLite finds side files by name, so they take the new name with the main file; an old WAL
    // left behind would sit beside the fresh database.
    for (const char* side : {"-wal", "-shm"}) {
        std::error_code sideEc;
        if (std::filesystem::exists(path_ + side, sideEc))
            std::filesystem::rename(path_ + side, target + side, sideEc);
    }
    // The side files as they were before SQLite looked at them.
    for (const auto& [side, bytes] : sideFiles_) {
        std::ofstream out(target + side, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    sideFiles_.clear();
}

Prefs::~Prefs() {
    Close();
}

// Needs an open connection: callers test db_ or open_ first. The message is allocated by SQLite,
// hence sqlite3_free.
bool Prefs::Exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        Log::Error(std::string("Stored preferences: ") + (err ? err : "error") + " in " + sql);
        sqlite3_free(err);
        return false;
    }
    return true;
}

// Ignores the kind, so it can be true where a getter returns its fallback: a key written by
// SetInt() exists, yet GetString() does not see it.
bool Prefs::HasKey(const std::string& key) const {
    Stmt st(db_, "SELECT 1 FROM prefs WHERE key = ?");
    if (!st) return false;
    sqlite3_bind_text(st.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    return sqlite3_step(st.s) == SQLITE_ROW;
}

void Prefs::DeleteKey(const std::string& key) {
    Stmt st(db_, "DELETE FROM prefs WHERE key = ?");
    if (!st) return;
    sqlite3_bind_text(st.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_step(st.s);
}

void Prefs::DeleteAll() {
    if (db_) Exec("DELETE FROM prefs");
}

// The 0 in the SQL is Kind::kString, and 1 and 2 in the next getters are kInt and kFloat; the
// numbers are stored in files, so they must not change.
std::string Prefs::GetString(const std::string& key, const std::string& fallback) const {
    Stmt st(db_, "SELECT value FROM prefs WHERE key = ? AND kind = 0");
    if (!st) return fallback;
    sqlite3_bind_text(st.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st.s) != SQLITE_ROW) return fallback;
    const auto* txt = sqlite3_column_text(st.s, 0);
    // Read after the text, so it is the UTF-8 length in bytes; using it keeps embedded zero bytes.
    // A NULL value gives an empty string, not the fallback.
    const int n = sqlite3_column_bytes(st.s, 0);
    return txt ? std::string(reinterpret_cast<const char*>(txt), static_cast<std::size_t>(n)) : std::string();
}

int Prefs::GetInt(const std::string& key, int fallback) const {
    Stmt st(db_, "SELECT value FROM prefs WHERE key = ? AND kind = 1");
    if (!st) return fallback;
    sqlite3_bind_text(st.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st.s) != SQLITE_ROW) return fallback;
    return static_cast<int>(sqlite3_column_int64(st.s, 0));
}

float Prefs::GetFloat(const std::string& key, float fallback) const {
    Stmt st(db_, "SELECT value FROM prefs WHERE key = ? AND kind = 2");
    if (!st) return fallback;
    sqlite3_bind_text(st.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st.s) != SQLITE_ROW) return fallback;
    // SQLite stores a double, which holds any finite float exactly, so the value returns
    // unchanged.
    return static_cast<float>(sqlite3_column_double(st.s, 0));
}

// Reads only the argument that matches kind; s may be null unless kind is kString. Writing 3 and
// then "high" under one key leaves a single row, now of kind 0.
bool Prefs::Set(const std::string& key, int kind, const std::string* s, long long i, double f) {
    Stmt st(db_,
            "INSERT INTO prefs(key, kind, value) VALUES(?, ?, ?) "
            "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
    if (!st) {
        Log::Error(db_ ? "Stored preferences: cannot write " + key + ": " + sqlite3_errmsg(db_)
                       : "Stored preferences are not open; " + key + " was not saved");
        return false;
    }
    sqlite3_bind_text(st.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(st.s, 2, kind);
    if (kind == kString)
        sqlite3_bind_text(st.s, 3, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    else if (kind == kInt)
        sqlite3_bind_int64(st.s, 3, i);
    else
        sqlite3_bind_double(st.s, 3, f);
    if (sqlite3_step(st.s) != SQLITE_DONE) {
        Log::Error("Stored preferences: cannot write " + key + ": " + sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

// One statement carries the value and its kind across unread. An absent `from` selects no row, and
// the step still ends in SQLITE_DONE, so the result is true.
bool Prefs::Copy(const std::string& from, const std::string& to) {
    Stmt st(db_,
            "INSERT INTO prefs(key, kind, value) SELECT ?, kind, value FROM prefs WHERE key = ? "
            "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
    if (!st) {
        Log::Error(db_ ? "Stored preferences: cannot write " + to + ": " + sqlite3_errmsg(db_)
                       : "Stored preferences are not open; " + to + " was not saved");
        return false;
    }
    sqlite3_bind_text(st.s, 1, to.data(), static_cast<int>(to.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st.s, 2, from.data(), static_cast<int>(from.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st.s) != SQLITE_DONE) {
        Log::Error("Stored preferences: cannot write " + to + ": " + sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

// Tests how the value is stored instead of its kind, so text in a row marked as an int is found as
// well.
std::optional<std::string> Prefs::GetText(const std::string& key) const {
    Stmt st(db_, "SELECT value FROM prefs WHERE key = ? AND typeof(value) = 'text'");
    if (!st) return std::nullopt;
    sqlite3_bind_text(st.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st.s) != SQLITE_ROW) return std::nullopt;
    const auto* txt = sqlite3_column_text(st.s, 0);
    const int n = sqlite3_column_bytes(st.s, 0);
    return txt ? std::string(reinterpret_cast<const char*>(txt), static_cast<std::size_t>(n)) : std::string();
}

bool Prefs::SetString(const std::string& key, const std::string& value) {
    return Set(key, kString, &value, 0, 0);
}
bool Prefs::SetInt(const std::string& key, int value) {
    return Set(key, kInt, nullptr, value, 0);
}
bool Prefs::SetFloat(const std::string& key, float value) {
    return Set(key, kFloat, nullptr, 0, value);
}

// IMMEDIATE takes the write lock now, so a competing writer shows up here and not halfway through
// the group. SQLite does not nest BEGIN: a second Transaction on the same Prefs stays inactive,
// and its destructor leaves the first alone.
Prefs::Transaction::Transaction(Prefs& p) : prefs_(p) {
    open_ = prefs_.db_ && prefs_.Exec("BEGIN IMMEDIATE");
}

Prefs::Transaction::~Transaction() {
    if (open_) prefs_.Exec("ROLLBACK");
}

bool Prefs::Transaction::Commit() {
    if (!open_) return false;
    open_ = false;
    return prefs_.Exec("COMMIT");
}

}  // namespace eng
