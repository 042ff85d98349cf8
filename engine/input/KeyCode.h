#pragma once
#include <string_view>

namespace eng {

// Keyboard keys the game can ask about. The window layer maps device keys onto these.
// clang-format off
enum class KeyCode : int {
    None = 0,
    Space, Return, Escape, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    Minus, Equals, Comma, Period, Slash, Backslash, Semicolon, Quote, LeftBracket, RightBracket,
    BackQuote,
    Count
};
// clang-format on

// "Space", "A", "Alpha1", "F5", …; "None" for codes out of range.
std::string_view KeyCodeName(KeyCode key);
// The inverse of KeyCodeName (exact, case-sensitive); KeyCode::None when unknown.
KeyCode KeyCodeFromName(std::string_view name);

}  // namespace eng
