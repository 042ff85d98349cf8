#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace eng {

// Stored preferences: strings, ints and floats by key in one SQLite file. Every write is committed
// on its own unless a Transaction groups several, which then land together or not at all.
//
// A file that is not a usable preferences database (damaged, not SQLite, a folder, another schema)
// is moved aside to "<path>.unreadable-<UTC time>" with its WAL and SHM, and a fresh one is made
// in its place; movedAsideTo() then names the copy. A file that cannot be written (a full disk) is
// never replaced: it is read as it is and the writes fail until there is room again.
class Prefs {
public:
    explicit Prefs(std::string path);
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    bool ok() const { return db_ != nullptr; }
    const std::string& path() const { return path_; }
    // Where an unusable file found at the start was moved; empty when none was.
    const std::string& movedAsideTo() const { return movedAside_; }

    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    int GetInt(const std::string& key, int fallback = 0) const;
    float GetFloat(const std::string& key, float fallback = 0.f) const;
    bool SetString(const std::string& key, const std::string& value);
    bool SetInt(const std::string& key, int value);
    bool SetFloat(const std::string& key, float value);
    // Copies the value stored under `from`, whatever its kind, to `to`; nothing when `from` is
    // absent. False only when the write fails.
    bool Copy(const std::string& from, const std::string& to);
    // The value under `key` when it is text, whatever kind it is stored as; nullopt otherwise.
    std::optional<std::string> GetText(const std::string& key) const;
    // Writes are already durable; kept for callers that flush explicitly.
    void Save() {}

    class Transaction {
    public:
        explicit Transaction(Prefs& p);
        ~Transaction();  // rolls back unless committed
        bool Commit();
        // False when the transaction could not be opened: writes would then land one by one.
        bool active() const { return open_; }

    private:
        Prefs& prefs_;
        bool open_ = false;
    };

private:
    enum Kind { kString = 0, kInt = 1, kFloat = 2 };
    bool Set(const std::string& key, int kind, const std::string* s, long long i, double f);
    bool Exec(const char* sql);
    // Opens path_; the SQLite result code of the first failure, SQLITE_OK when usable.
    int Open(bool exclusive, std::string& error);
    int CheckSchema(std::string& error);
    bool HasTable() const;
    void Close();
    void MoveAside();
    std::string path_;
    std::string movedAside_;
    // The WAL and SHM as found at the start, until the file is known to be usable.
    static constexpr std::uintmax_t kMaxSideBytes = 64u << 20;
    std::vector<std::pair<std::string, std::string>> sideFiles_;
    sqlite3* db_ = nullptr;
};

}  // namespace eng
