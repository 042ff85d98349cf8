/*
 * Converts any listed config record to and from an ordered JSON object by walking its Fields list,
 * so no record needs conversion code of its own. Writing emits every field; reading overwrites
 * only the fields it finds with a fitting kind. The macro at the end creates both functions for
 * each listed record.
 */
#include "game/config/RecordJson.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "game/config/ConfigRecords.h"

namespace game {

template <ConfigRecord T>
void to_json(nlohmann::ordered_json& j, const T& record) {
    j = nlohmann::ordered_json::object();
    ForEachField(record, [&j](std::string_view name, const auto& member) {
        auto& slot = j[std::string(name)];
        if constexpr (std::is_same_v<std::decay_t<decltype(member)>, std::int32_t>)
            slot = member;
        else if (member)
            slot = *member;
        else
            slot = nullptr;
    });
}

template <ConfigRecord T>
void from_json(const nlohmann::ordered_json& j, T& record) {
    if (!j.is_object()) return;
    ForEachField(record, [&j](std::string_view name, auto& member) {
        auto it = j.find(std::string(name));
        if (it == j.end()) return;
        if constexpr (std::is_same_v<std::decay_t<decltype(member)>, std::int32_t>) {
            if (it->is_number_integer()) {
                const auto v = it->template get<std::int64_t>();
                if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
                    member = static_cast<std::int32_t>(v);
            } else if (it->is_number_unsigned()) {
                const auto v = it->template get<std::uint64_t>();
                if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
                    member = static_cast<std::int32_t>(v);
            }
        } else {
            // Null is the written form of a text without a value, so it clears the member, while a
            // missing member keeps what the record already held.
            if (it->is_string())
                member = it->template get<std::string>();
            else if (it->is_null())
                member.reset();
        }
    });
}

// The template bodies are visible only here, so a record left out of the list compiles elsewhere
// but fails to link when converted.
#define IR_RECORD_JSON(R)                                                   \
    template void to_json<R>(nlohmann::ordered_json&, const R&); \
    template void from_json<R>(const nlohmann::ordered_json&, R&);
IR_FOR_EACH_CONFIG_RECORD(IR_RECORD_JSON)
#undef IR_RECORD_JSON

}  // namespace game
