/*
 * Converts money between digit text, a float with a thousands unit and short display text, working
 * on characters or GMP integers where float arithmetic would lose digits. GetFloatGold takes
 * digits from FormatSevenDigits and moves the point; converCostAndUnit divides down and then calls
 * RoundOneDecimal. The functions share only Extention, which Init fills from the Unit table, so
 * that table must be loaded first. getUnit asks ConfigMgr instead.
 */
#include "game/data/LargeNumberModel.h"

#include <fmt/format.h>
#include <gmpxx.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"
#include "game/config/ConfigMgr.h"

namespace game {

namespace {

// Longest digit text GetFloatGold will build; a unit far past any real amount (a corrupt save)
// must not make it allocate without bound.
constexpr std::int64_t kMaxGoldDigits = 4096;

// The float as decimal text with at most seven significant digits ("1.5", "20", "12.345").
// Values that the general format would write with an exponent are written out in full instead,
// so the digit arithmetic below still holds for them.
std::string FormatSevenDigits(float value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
    std::string text(buf);
    if (text.find('e') == std::string::npos) return text;

    // The first format turns to an exponent below 0.0001 and from ten million up. This one always
    // has an exponent, so digits and scale can be split: 12345678 gives "1.234568e+07", digits
    // 1234568 and exponent 7, padded to "12345680".
    std::snprintf(buf, sizeof buf, "%.6e", static_cast<double>(value));
    std::string sci(buf);
    const bool negative = sci[0] == '-';
    if (negative) sci.erase(0, 1);
    const std::size_t e = sci.find('e');
    const int exponent = std::atoi(sci.c_str() + e + 1);
    std::string digits;
    for (std::size_t i = 0; i < e; ++i)
        if (sci[i] != '.') digits += sci[i];
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out;
    if (exponent >= 0) {
        out = digits;
        if (out.size() < static_cast<std::size_t>(exponent) + 1)
            out.append(exponent + 1 - out.size(), '0');
        else if (out.size() > static_cast<std::size_t>(exponent) + 1)
            out.insert(static_cast<std::size_t>(exponent) + 1, 1, '.');
    } else {
        out = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    return negative ? "-" + out : out;
}

// Optional sign, then one or more decimal digits, nothing else.
bool ParseWhole(std::string_view text, mpz_class& out) {
    std::size_t i = 0;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) i = 1;
    if (i == text.size()) return false;
    // GMP skips white space inside a number, so without this check "1 2" would be read as 12.
    for (std::size_t k = i; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9') return false;
    // GMP does not take a leading '+'.
    const std::string digits(text.substr(text[0] == '+' ? 1 : 0));
    return mpz_set_str(out.get_mpz_t(), digits.c_str(), 10) == 0;
}

// Rounds to one decimal place on the float's shortest decimal form, halves away from zero.
float RoundOneDecimal(float value) {
    char buf[128];
    // Gives the shortest text that reads back as the same float. 0.35f is held slightly below
    // 0.35, yet its text is "0.35", so it rounds up to 0.4.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (res.ec != std::errc()) return value;
    std::string s(buf, res.ptr);
    const bool negative = !s.empty() && s[0] == '-';
    if (negative) s.erase(0, 1);
    const std::size_t dot = s.find('.');
    const std::string whole = dot == std::string::npos ? s : s.substr(0, dot);
    const std::string frac = dot == std::string::npos ? std::string() : s.substr(dot + 1);

    std::string tenths = whole + (frac.empty() ? '0' : frac[0]);
    // The hundredths digit decides. Rounding up carries through nines: 0.95 has tenths "09", which
    // become "10" and then "1.0"; 9.96 has "99", which runs out of digits and gets a 1 in front
    // for "10.0".
    if (frac.size() > 1 && frac[1] >= '5') {
        int i = static_cast<int>(tenths.size()) - 1;
        for (; i >= 0; --i) {
            if (tenths[i] == '9') {
                tenths[i] = '0';
            } else {
                ++tenths[i];
                break;
            }
        }
        if (i < 0) tenths.insert(tenths.begin(), '1');
    }
    std::string text = tenths.substr(0, tenths.size() - 1) + "." + tenths.back();
    if (negative) text.insert(text.begin(), '-');
    const float rounded = std::strtof(text.c_str(), nullptr);
    return rounded == 0.f ? 0.f : rounded;
}

}  // namespace

std::string LargeNumberModel::GetAbbreviationNumber(std::string_view s) {
    if (!s.empty() && s[0] == '-') {
        std::string positive = GetAbbreviationNumber(s.substr(1));
        positive.insert(positive.begin(), '-');
        return positive;
    }
    const std::size_t len = s.size();
    if (len < 4) return std::string(s);

    // The lead is the one to three digits left in front of the groups of three, and unit counts
    // those groups: "12345" gives "12" and "123456" gives "123", both with unit 1. Trailing zeros
    // of the rest go, so "1200" becomes "1.2k".
    const std::size_t leadLen = len % 3 == 0 ? 3 : len % 3;
    const std::string_view lead = s.substr(0, leadLen);
    std::string_view rest = s.substr(leadLen, std::min<std::size_t>(len - leadLen, 3));
    while (!rest.empty() && rest.back() == '0') rest.remove_suffix(1);
    const std::size_t unit = len % 3 == 0 ? len / 3 - 1 : len / 3;
    // The seven built-in suffixes reach 21 digits; a text of 22 has unit 7 and comes back
    // unchanged.
    if (unit >= Extention.size()) return std::string(s);

    std::string out(lead);
    if (!rest.empty() && rest != ".") {
        out += '.';
        out += rest;
    }
    out += Extention[unit];
    return out;
}

std::string LargeNumberModel::GetFloatGold(float title, int unit, bool isTrim) {
    if (!std::isfinite(title)) {
        eng::Log::Warning("[LargeNumberModel] GetFloatGold: the amount is not a finite number");
        return "0";
    }
    if (title == 0.f) title = 0.f;  // no "-0"
    std::string text = FormatSevenDigits(title);
    const bool negative = text[0] == '-';
    if (negative) text.erase(0, 1);

    // p counts the digits before the point. With the point taken out, multiplying by 1000^unit
    // only adds 3 × unit to p: 1.5 with unit 1 has digits "15" and p = 4, padded to "1500". 64
    // bits keep a large unit from overflowing before the limit check.
    std::int64_t p;
    const std::size_t dot = text.find('.');
    if (dot != std::string::npos) {
        text.erase(dot, 1);
        p = static_cast<std::int64_t>(dot);
    } else {
        p = static_cast<std::int64_t>(text.size());
    }
    p += 3 * static_cast<std::int64_t>(unit);
    if (p > kMaxGoldDigits) {
        eng::Log::Error(fmt::format("[LargeNumberModel] GetFloatGold: unit {0} is out of range", unit));
        return "0";
    }
    // Below one (a negative unit): zeros in front so that the point lands after the first digit.
    if (p < 1) {
        // 1.5 with unit -1 has p = -2, so three zeros make "00015" and the result is "0.0015".
        text.insert(0, static_cast<std::size_t>(1 - p), '0');
        p = 1;
    }

    std::string out;
    if (p >= static_cast<std::int64_t>(text.size())) {
        out = text;
        out.append(static_cast<std::size_t>(p) - text.size(), '0');
    } else if (isTrim) {
        out = text.substr(0, static_cast<std::size_t>(p));
    } else {
        out = text;
        out.insert(static_cast<std::size_t>(p), 1, '.');
    }
    // Cutting the fraction off -0.5 leaves "0", which must not get a minus.
    if (negative && out.find_first_not_of("0.") != std::string::npos) out.insert(out.begin(), '-');
    return out;
}

std::string LargeNumberModel::Multiplay(std::string_view lfs, std::string_view rts) {
    mpz_class a;
    mpz_class b;
    if (!ParseWhole(lfs, a) || !ParseWhole(rts, b)) {
        eng::Log::Error(
            fmt::format("[LargeNumberModel] Multiplay: not a whole number: '{0}' * '{1}'", lfs, rts));
        return "0";
    }
    mpz_class product;
    mpz_mul(product.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    return product.get_str();
}

void LargeNumberModel::Init() {
    const ConfigTable* table = ConfigMgr::Instance().getTable("Unit");
    if (!table) {
        eng::Log::Warning(
            "[LargeNumberModel] the Unit table is not loaded; the unit suffixes stay as they are");
        return;
    }
    std::vector<std::string> list;
    list.reserve(table->size());
    // The position in the table, not the row key, becomes the index into Extention. A row without
    // an abbreviation adds an empty text so that later suffixes keep their place.
    for (const auto& [key, row] : *table) {
        const auto abbreviation = row.Find("Abbreviation");
        list.push_back(abbreviation ? std::string(*abbreviation) : std::string());
    }
    Extention = std::move(list);
}

NumUnitInfo LargeNumberModel::converCostAndUnit(float num, int unit) {
    if (!std::isfinite(num)) {
        // An infinite amount would never stop being promoted.
        eng::Log::Warning("[LargeNumberModel] converCostAndUnit: the amount is not a finite number");
        return NumUnitInfo{0.f, getUnit(unit), unit};
    }
    // Exactly 1000 stays in its unit; 1234567 in unit 0 takes two steps and ends as 1.2 in unit 2.
    // Rounding follows the loop, so 999.96 comes back as 1000 in the same unit.
    while (num > 1000.f) {
        num /= 1000.f;
        unit += 1;
    }
    num = RoundOneDecimal(num);
    return NumUnitInfo{num, getUnit(unit), unit};
}

std::string LargeNumberModel::getUnit(int arg) {
    return ConfigMgr::Instance().getValue(arg, "Abbreviation", "Unit").value_or(std::string());
}

}  // namespace game
