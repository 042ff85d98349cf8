#include "game/data/CStrUtil.h"

#include <fmt/format.h>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_set>

namespace game {

namespace {

// Hand-written matchers: std::regex recurses per character and can exhaust the stack on long
// texts, and every UI text passes through here.

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    if (from.empty()) return;
    std::string out;
    std::size_t start = 0;
    std::size_t pos = text.find(from);
    if (pos == std::string::npos) return;
    out.reserve(text.size());
    while (pos != std::string::npos) {
        out.append(text, start, pos - start);
        out += to;
        start = pos + from.size();
        pos = text.find(from, start);
    }
    out.append(text, start, std::string::npos);
    text = std::move(out);
}

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsHex8(std::string_view s) {
    return s.size() == 8 && std::all_of(s.begin(), s.end(), IsHex);
}

// Every "[" … "]" with as few characters as possible between them (no line break), left to
// right, without overlaps.
std::vector<std::string_view> FindMarks(std::string_view src) {
    std::vector<std::string_view> marks;
    std::size_t i = src.find('[');
    while (i != std::string_view::npos) {
        const std::size_t close = src.find(']', i + 1);
        if (close == std::string_view::npos) break;
        const std::size_t newline = src.find('\n', i + 1);
        if (newline < close) {
            // No "[" before the line break can reach a "]".
            i = src.find('[', newline + 1);
            continue;
        }
        marks.push_back(src.substr(i, close - i + 1));
        i = src.find('[', close + 1);
    }
    return marks;
}

std::string Converted(std::string_view mark) {
    if (mark == "[b]") return "<b>";
    if (mark == "[/b]") return "</b>";
    if (mark == "[i]") return "<i>";
    if (mark == "[/i]") return "</i>";
    if (mark == "[/s]") return "</size>";
    if (mark == "[/c]") return "</color>";
    // A mark is at least "[s=]" here, so the text between "[x=" and "]" is there.
    auto inner = [&] { return std::string(mark.substr(3, mark.size() - 4)); };
    if (mark.starts_with("[s=")) return "<size=" + inner() + ">";
    if (mark.starts_with("[c=")) return "<color=#" + inner() + ">";
    return std::string(mark);
}

}  // namespace

std::string CStrUtil::toRealStr(std::string_view src) {
    std::string text(src);
    // All marks are found first, in the source; each is then replaced everywhere in turn. A mark
    // seen before is skipped: its replacement already ran, and no replacement can bring it back
    // (they start with '<', end with '>' and carry no ']').
    std::unordered_set<std::string_view> done;
    for (std::string_view mark : FindMarks(src)) {
        if (!done.insert(mark).second) continue;
        const std::string to = Converted(mark);
        if (to != mark) ReplaceAll(text, mark, to);
    }
    return text;
}

namespace {
// "{i}", built by appending: g++ 12 warns falsely on "{" + std::string at -O3.
std::string Placeholder(std::size_t i) {
    std::string key(1, '{');
    key += std::to_string(i);
    key += '}';
    return key;
}
}  // namespace

std::string CStrUtil::KnitString(std::string_view info, std::span<const std::string> values) {
    std::string text(info);
    for (std::size_t i = 0; i < values.size(); ++i) ReplaceAll(text, Placeholder(i), values[i]);
    return text;
}

std::string CStrUtil::KnitString(std::string_view info, std::span<const std::uint32_t> values) {
    std::string text(info);
    for (std::size_t i = 0; i < values.size(); ++i)
        ReplaceAll(text, Placeholder(i), std::to_string(values[i]));
    return text;
}

bool CStrUtil::isNumberic(std::string_view message, int& result) {
    result = -1;
    if (message.empty()) return false;
    if (!std::all_of(message.begin(), message.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    int value = 0;
    const auto [ptr, ec] = std::from_chars(message.data(), message.data() + message.size(), value);
    if (ec != std::errc() || ptr != message.data() + message.size()) return false;  // beyond 32 bits
    result = value;
    return true;
}

std::string CStrUtil::EncodeColor(std::string_view str, const glm::vec4& color) {
    auto channel = [](float c) {
        const float clamped = std::isnan(c) ? 0.f : std::clamp(c, 0.f, 1.f);
        return static_cast<unsigned>(std::lround(clamped * 255.f));
    };
    return fmt::format("<color=#{:02X}{:02X}{:02X}{:02X}>{}</color>", channel(color.r), channel(color.g),
                       channel(color.b), channel(color.a), str);
}

std::string CStrUtil::EncodeColor(std::string_view str, std::string_view color) {
    if (!IsHex8(color)) return std::string(str);
    return "<color=#" + std::string(color) + ">" + std::string(str) + "</color>";
}

std::string CStrUtil::DecodeColor(std::string_view str) {
    static constexpr std::string_view kOpen = "<color=#";
    std::string text;
    text.reserve(str.size());
    std::size_t i = 0;
    while (i < str.size()) {
        if (str.substr(i, kOpen.size()) == kOpen && i + kOpen.size() + 9 <= str.size() &&
            IsHex8(str.substr(i + kOpen.size(), 8)) && str[i + kOpen.size() + 8] == '>') {
            i += kOpen.size() + 9;
            continue;
        }
        text += str[i++];
    }
    ReplaceAll(text, "</color>", "");
    return text;
}

}  // namespace game
