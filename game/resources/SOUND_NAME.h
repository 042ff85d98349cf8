#pragma once
#include <string_view>

namespace game {

// The sound names the game plays (clip addresses of the assets labelled "sound").
struct SOUND_NAME {
    static constexpr std::string_view MAIN_MENU = "bj";
    static constexpr std::string_view BTN_EFFECT = "button";
    static constexpr std::string_view GAME_MUSIC = "ingame";
    static constexpr std::string_view BONUS_EFFECT = "coin";
    static constexpr std::string_view MENU_SHOW = "menu_show";
    static constexpr std::string_view MENU_OUT = "menu_out";
};

}  // namespace game
