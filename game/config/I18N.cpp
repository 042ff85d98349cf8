/*
 * Turns a text key into the text to show. The T overloads deal with null keys and pass the rest to
 * Lookup, which asks ConfigMgr for the "Language" cell of the row named by the key and falls back
 * to the key itself.
 */
#include "game/config/I18N.h"

#include <fmt/format.h>
#include "engine/core/Log.h"
#include "game/config/ConfigMgr.h"

namespace game {

// With the language key "_cn" this gives "LanguagePackage_cn", kept until the name is cleared.
const std::string& I18N::tableName() {
    if (m_tableName.empty()) m_tableName = fmt::format("LanguagePackage{0}", ConfigMgr::CurLangKey());
    return m_tableName;
}

std::string I18N::T(const char* key) {
    // Tested before the call, since a string_view must not be built from a null pointer.
    if (!key) {
        eng::Log::Error("[ I18N.T ] keyword is null!!!");
        return {};
    }
    return Lookup(key);
}

std::string I18N::T(const std::optional<std::string>& key) {
    if (!key) {
        eng::Log::Error("[ I18N.T ] keyword is null!!!");
        return {};
    }
    return Lookup(*key);
}

std::string I18N::Lookup(std::string_view key) {
    // The language may still change while the store loads: make the name afresh until it is done.
    if (!ConfigMgr::InitFinished()) m_tableName.clear();
    std::optional<std::string> text;
    // The finished flag is static and so does not prove that an instance exists; both are checked.
    if (ConfigMgr::InitFinished() && ConfigMgr::HasInstance())
        text = ConfigMgr::Instance().getValue(std::string(key), "Language", tableName());
    if (!text) {
        eng::Log::Warning("[ I18N.T ]ConfigMgr.cant find the key or keyword is null!!!  " + std::string(key));
        return std::string(key);
    }
    std::string out;
    // Each "|" adds one character ("a|b" grows from 3 to 4), so eight breaks fit without growing
    // the buffer.
    out.reserve(text->size() + 8);
    for (char c : *text) {
        if (c == '|')
            out += "\r\n";
        else
            out += c;
    }
    return out;
}

}  // namespace game
