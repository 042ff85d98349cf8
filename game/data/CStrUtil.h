#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/core.h>
#include <glm/vec4.hpp>

namespace game {

// Text helpers: bracket markup to rich-text tags, numbered placeholders, colour tags.
class CStrUtil {
public:
    // "[b]x[/b]" -> "<b>x</b>", "[s=24]" -> "<size=24>", "[c=ff0000]" -> "<color=#ff0000>", with
    // their closing marks; any other bracketed word is left alone.
    static std::string toRealStr(std::string_view src);

    // Replaces "{0}", "{1}", … with the values by index; placeholders without a value stay.
    static std::string KnitString(std::string_view info, std::span<const std::string> values);
    static std::string KnitString(std::string_view info, std::span<const std::uint32_t> values);

    // The values' texts joined by separator; an absent list gives "".
    template <class Range>
    static std::string ToStr(std::string_view separator, const Range* values) {
        return values ? ToStr(separator, *values) : std::string();
    }
    template <class Range>
    static std::string ToStr(std::string_view separator, const Range& values) {
        std::string out;
        bool first = true;
        for (const auto& v : values) {
            if (!first) out += separator;
            first = false;
            out += fmt::format("{}", v);
        }
        return out;
    }

    // True with the value when message is one or more decimal digits and nothing else and fits
    // a 32-bit integer; otherwise false with result -1.
    static bool isNumberic(std::string_view message, int& result);

    // "<color=#RRGGBBAA>" + str + "</color>"; channels are 0..1 and written as 00..FF.
    static std::string EncodeColor(std::string_view str, const glm::vec4& color);
    // The same with an eight-digit hex colour; any other colour text leaves str unchanged.
    static std::string EncodeColor(std::string_view str, std::string_view color);
    // Removes every "<color=#XXXXXXXX>" with eight hex digits, then every "</color>".
    static std::string DecodeColor(std::string_view str);
};

}  // namespace game
