/*
 * Stores one chapter row as data, plus the static description that generic record code needs.
 */
#pragma once
#include <cstdint>
#include <string_view>
#include <tuple>

#include "game/config/RecordFields.h"

namespace game {

// Row of the "Chapter" table; no part of the game reads this table yet.
struct ChapterInfo {
    // ConfigMgr::getData keeps the first row of a repeated key and logs a warning for later ones,
    // so an Id used twice yields the earlier row.
    std::int32_t Id = 0;
    RecordText Name;
    RecordText Icon;
    RecordText BGId;
    std::int32_t StageStartId = 0;
    std::int32_t StageCount = 0;

    // Views of string literals, which live as long as the program, so they can be kept without
    // copying.
    static constexpr std::string_view RecordName = "ChapterInfo";
    static constexpr std::string_view TableName = "Chapter";
    static constexpr auto Fields() {
        return std::make_tuple(Field("Id", &ChapterInfo::Id), Field("Name", &ChapterInfo::Name),
                               Field("Icon", &ChapterInfo::Icon), Field("BGId", &ChapterInfo::BGId),
                               Field("StageStartId", &ChapterInfo::StageStartId),
                               Field("StageCount", &ChapterInfo::StageCount));
    }
    bool operator==(const ChapterInfo&) const = default;
};

}  // namespace game
