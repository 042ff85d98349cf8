#pragma once
#include <string>

namespace game {

// Page ids; each member's name is also its page controller's class name.
enum class EUIPageID : int {
    UILoading = 1,
    UIMainMenu = 2,
    UIMap = 3,
    UIStage = 4,
    UIStageDetials = 5,
    UIStageResult = 6,
    UISetting = 7,
    UIStatistics = 8,
    UILevelUpPop = 9,
    UIWelcomeBack = 10,
};

// The member's name ("UIMainMenu"); a number that names no member is written as decimal text.
std::string PageIdName(int pageID);
inline std::string PageIdName(EUIPageID pageID) {
    return PageIdName(static_cast<int>(pageID));
}

}  // namespace game
