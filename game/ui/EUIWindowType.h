#pragma once

namespace game {

// How a page's controller is provided; only compiled-in (native) controllers can be opened.
enum class EUIMode : int {
    NativeMode = 1,
    ScriptMode = 2,
};

// Decides what a page does to the pages beneath it once it has loaded.
enum class EUIWindowType : int {
    Null = 0,
    Full = 1,
    Popup = 2,
    Tips = 3,
    Other = 4,
    Max = 5,
};

enum class EUIMaskType : int {
    None = 0,
    Mask = 1,
    NoEffect = 2,
};

enum class EUITopBarType : int {
    Null = 0,
    TypeGold = 1,
    TypeGoldCoin = 2,
    Max = 3,
};

enum class EUIPageError : int {
    NO_ERROR = 0,
    UILogic_NO_REGISTERED = 1,
    UILogic_CREATE_FAILED = 2,
    UILogic_HAVE_NOT_OPENED = 3,
};

}  // namespace game
