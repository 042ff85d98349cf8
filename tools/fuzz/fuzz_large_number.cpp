// Fuzz target of the big-number texts: the product of two texts (split at the first "*"), the
// short display form and the float-and-unit form. A product is "0" unless both texts are whole
// numbers, and is then a whole number that does not depend on the order; multiplying by one
// gives the number back in its plain form. The display form of a digit text keeps its lead.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "game/data/CharacterData.h"
#include "game/data/LargeNumberModel.h"
#include "tools/fuzz/support/FuzzCheck.h"

namespace {

bool Whole(std::string_view s) {
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// "-007" → "-7", "+0" → "0"
std::string Plain(std::string_view s) {
    bool negative = false;
    if (s[0] == '-' || s[0] == '+') {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    while (s.size() > 1 && s[0] == '0') s.remove_prefix(1);
    if (s == "0") return "0";
    return (negative ? "-" : "") + std::string(s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::QuietLog();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::size_t star = text.find('*');
    const std::string_view a = text.substr(0, star);
    const std::string_view b = star == std::string_view::npos ? std::string_view("1") : text.substr(star + 1);
    if (a.size() > 4096 || b.size() > 4096) return 0;

    const std::string ab = game::LargeNumberModel::Multiplay(a, b);
    FUZZ_CHECK(ab == game::LargeNumberModel::Multiplay(b, a));
    if (!Whole(a) || !Whole(b)) {
        FUZZ_CHECK(ab == "0");
    } else {
        FUZZ_CHECK(game::CharacterData::IsWholeNumberText(ab));
        FUZZ_CHECK(game::LargeNumberModel::Multiplay(a, "1") == Plain(a));
        if (Plain(a) == "0" || Plain(b) == "0") FUZZ_CHECK(ab == "0");
    }

    const std::string shortForm = game::LargeNumberModel::GetAbbreviationNumber(a);
    if (game::CharacterData::IsWholeNumberText(a) && a[0] != '-') {
        const std::size_t lead = a.size() < 4 ? a.size() : (a.size() % 3 == 0 ? 3 : a.size() % 3);
        FUZZ_CHECK(shortForm.compare(0, lead, a.substr(0, lead)) == 0);
        FUZZ_CHECK(shortForm.size() <= a.size() + 8);
    }

    if (size >= 6) {
        float title;
        std::memcpy(&title, data, sizeof title);
        const int unit = static_cast<std::int8_t>(data[4]);
        const std::string gold = game::LargeNumberModel::GetFloatGold(title, unit, (data[5] & 1) != 0);
        FUZZ_CHECK(!gold.empty());
        std::string_view digits = gold;
        if (digits[0] == '-') digits.remove_prefix(1);
        FUZZ_CHECK(!digits.empty());
        int points = 0;
        for (char c : digits) {
            if (c == '.')
                ++points;
            else
                FUZZ_CHECK(c >= '0' && c <= '9');
        }
        FUZZ_CHECK(points <= 1);
        if (data[5] & 1) FUZZ_CHECK(points == 0);
    }
    return 0;
}
