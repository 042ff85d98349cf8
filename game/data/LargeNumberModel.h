#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "game/data/NumUnitInfo.h"

namespace game {

// Money as decimal digit text, and the conversions between that, float-and-unit amounts and the
// short display form ("12.345k"). Every unit step is a factor of one thousand.
class LargeNumberModel {
public:
    // Suffixes by unit index. Index 5 repeats "k" on purpose: it is what the design data had
    // before the Unit table existed.
    static inline std::vector<std::string> Extention = {"", "k", "m", "b", "g", "k", "d"};

    // Short display form of a decimal digit text: "12345" -> "12.345k". Digits past the third
    // after the lead are dropped, not rounded. A text too long for the suffix list is shown as
    // it is rather than with a wrong suffix.
    static std::string GetAbbreviationNumber(std::string_view s);

    // Whole-number digit text of title × 1000^unit, e.g. (1.5, 1) -> "1500". With isTrim the
    // fraction is cut off, otherwise it stays after a point.
    static std::string GetFloatGold(float title, int unit, bool isTrim);

    // Both texts as whole numbers, multiplied. Texts that are not whole numbers log an error
    // and give "0".
    static std::string Multiplay(std::string_view lfs, std::string_view rts);

    // Replaces Extention with the Abbreviation column of the Unit table, in table order. The
    // list is kept as it is when the table is not there.
    static void Init();

    // The float-and-unit conversions the player data manager offers.
    // Promotes num by thousands while it is above 1000, rounds it to one decimal place (halves
    // away from zero) and names the unit.
    static NumUnitInfo converCostAndUnit(float num, int unit);
    // Abbreviation of the Unit row keyed by arg; "" when there is none.
    static std::string getUnit(int arg);

    // Back to the built-in suffix list (tests).
    static void ResetStatics() { Extention = {"", "k", "m", "b", "g", "k", "d"}; }
};

}  // namespace game
