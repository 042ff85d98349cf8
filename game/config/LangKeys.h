#pragma once
#include <string_view>

namespace game {

// The language keys a language package may carry ("LanguagePackage" + key).
struct LangKeys {
    static constexpr std::string_view ChinaHongKong = "_hk";
    static constexpr std::string_view ChinaTaiwan = "_tw";
    static constexpr std::string_view ChinaSimplifiedFull = "_cn";
    static constexpr std::string_view USA = "_us";
    static constexpr std::string_view Japan = "_jp";
    static constexpr std::string_view Korea = "_ko";
    static constexpr std::string_view Russia = "_ru";
    static constexpr std::string_view Turkey = "_tr";
};

}  // namespace game
