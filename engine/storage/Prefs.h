#pragma once
#include <optional>
#include <string>

struct sqlite3;

namespace eng {

// Stored preferences: strings, ints and floats by key in one SQLite file. Every write is committed
// on its own unless a Transaction groups several, which then land together or not at all.
class Prefs {
public:
    explicit Prefs(std::string path);
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    bool ok() const { return db_ != nullptr; }
    const std::string& path() const { return path_; }

    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    int GetInt(const std::string& key, int fallback = 0) const;
    float GetFloat(const std::string& key, float fallback = 0.f) const;
    bool SetString(const std::string& key, const std::string& value);
    bool SetInt(const std::string& key, int value);
    bool SetFloat(const std::string& key, float value);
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
    std::string path_;
    sqlite3* db_ = nullptr;
};

}  // namespace eng
