#pragma once
#include <cstdint>
#include <string_view>
#include <tuple>

#include "game/config/RecordFields.h"

namespace game {

// A language entry; the language packages themselves are read cell by cell.
struct LanguageInfo {
    std::int32_t Id = 0;
    RecordText name;
    RecordText value;

    static constexpr std::string_view RecordName = "LanguageInfo";
    static constexpr std::string_view TableName = "Language";
    static constexpr auto Fields() {
        return std::make_tuple(Field("Id", &LanguageInfo::Id), Field("name", &LanguageInfo::name),
                               Field("value", &LanguageInfo::value));
    }
    bool operator==(const LanguageInfo&) const = default;
};

}  // namespace game
