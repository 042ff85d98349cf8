#include "engine/storage/Prefs.h"

#include <sqlite3.h>

#include "engine/core/Log.h"

namespace eng {

namespace {
struct Stmt {
    sqlite3_stmt* s = nullptr;
    Stmt(sqlite3* db, const char* sql) {
        if (db && sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) s = nullptr;
    }
    ~Stmt() { sqlite3_finalize(s); }
    explicit operator bool() const { return s != nullptr; }
};
}  // namespace

Prefs::Prefs(std::string path) : path_(std::move(path)) {
    if (sqlite3_open(path_.c_str(), &db_) != SQLITE_OK) {
        Log::Error("Cannot open stored preferences " + path_ + ": " + (db_ ? sqlite3_errmsg(db_) : "?"));
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    sqlite3_busy_timeout(db_, 2000);
    // WAL keeps the previous record readable if the process dies in the middle of a write.
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=NORMAL");
    if (!Exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value)")) {
        Log::Error("Stored preferences " + path_ + " are unusable: " + sqlite3_errmsg(db_));
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

Prefs::~Prefs() {
    if (db_) sqlite3_close(db_);
}

bool Prefs::Exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        Log::Error(std::string("Stored preferences: ") + (err ? err : "error") + " in " + sql);
        sqlite3_free(err);
        return false;
    }
    return true;
}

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

std::string Prefs::GetString(const std::string& key, const std::string& fallback) const {
    Stmt st(db_, "SELECT value FROM prefs WHERE key = ? AND kind = 0");
    if (!st) return fallback;
    sqlite3_bind_text(st.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st.s) != SQLITE_ROW) return fallback;
    const auto* txt = sqlite3_column_text(st.s, 0);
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
    return static_cast<float>(sqlite3_column_double(st.s, 0));
}

bool Prefs::Set(const std::string& key, int kind, const std::string* s, long long i, double f) {
    Stmt st(db_, "INSERT INTO prefs(key, kind, value) VALUES(?, ?, ?) "
                 "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
    if (!st) {
        Log::Error("Stored preferences are not open; " + key + " was not saved");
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

bool Prefs::SetString(const std::string& key, const std::string& value) { return Set(key, kString, &value, 0, 0); }
bool Prefs::SetInt(const std::string& key, int value) { return Set(key, kInt, nullptr, value, 0); }
bool Prefs::SetFloat(const std::string& key, float value) { return Set(key, kFloat, nullptr, 0, value); }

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
