#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace game {

// Looks texts up in the language package of the current language.
class I18N {
public:
    // "LanguagePackage" + the config store's current language key, made on first use.
    static const std::string& tableName();

    // The text of `key`, with every "|" turned into a line break; the key itself (and a
    // warning) when there is no such text. A null key gives "" and an error.
    static std::string T(const char* key);
    static std::string T(std::string_view key) { return Lookup(key); }
    static std::string T(const std::string& key) { return Lookup(key); }
    static std::string T(const std::optional<std::string>& key);

    // Forgets the kept table name (tests).
    static void ResetStatics() { m_tableName.clear(); }

private:
    static std::string Lookup(std::string_view key);
    static inline std::string m_tableName;
};

}  // namespace game
