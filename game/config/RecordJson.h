#pragma once
// JSON form of the config records: one object with a member per field, in column order;
// integers as numbers, texts as strings, a text with no value as null. Include this where a
// record is put into or read from an nlohmann::ordered_json (j = record; j.get<T>()).
#include <nlohmann/json_fwd.hpp>

#include "game/config/RecordFields.h"

namespace game {

template <ConfigRecord T>
void to_json(nlohmann::ordered_json& j, const T& record);

// Fills the fields found and leaves the others at their initial values; a member of the wrong
// kind (or an integer outside 32 bits) is left out as well, so a damaged record still reads.
template <ConfigRecord T>
void from_json(const nlohmann::ordered_json& j, T& record);

}  // namespace game
