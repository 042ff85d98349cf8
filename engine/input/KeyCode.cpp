/*
 * Translates key codes to names and back through one table indexed by the enum's numeric value, so
 * the names must stay in the enumerators' order; the static_assert checks only their number, not
 * their order.
 */
#include "engine/input/KeyCode.h"

#include <iterator>

namespace eng {
namespace {

// clang-format off
constexpr std::string_view kNames[] = {
    "None",
    "Space", "Return", "Escape", "Tab", "Backspace", "Delete", "Insert", "Home", "End", "PageUp", "PageDown",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "Minus", "Equals", "Comma", "Period", "Slash", "Backslash", "Semicolon", "Quote", "LeftBracket",
    "RightBracket", "BackQuote",
};
// clang-format on
static_assert(std::size(kNames) == static_cast<std::size_t>(KeyCode::Count), "one name per key code");

}  // namespace

std::string_view KeyCodeName(KeyCode key) {
    const int i = static_cast<int>(key);
    // Any int fits in a KeyCode, so both ends are checked before indexing; Count itself is one
    // past the last name.
    if (i < 0 || i >= static_cast<int>(KeyCode::Count)) return kNames[0];
    return kNames[static_cast<std::size_t>(i)];
}

KeyCode KeyCodeFromName(std::string_view name) {
    // Index 0 can be skipped because "None" falls through to the same result; "Space" matches at
    // 1.
    for (std::size_t i = 1; i < std::size(kNames); ++i)
        if (kNames[i] == name) return static_cast<KeyCode>(i);
    return KeyCode::None;
}

}  // namespace eng
