/*
 * Turns a page number into its enum member's name through one switch, so a new page id needs its
 * own case here.
 */
#include "game/ui/EUIPageID.h"

namespace game {

std::string PageIdName(int pageID) {
    switch (static_cast<EUIPageID>(pageID)) {
        case EUIPageID::UILoading:
            return "UILoading";
        case EUIPageID::UIMainMenu:
            return "UIMainMenu";
        case EUIPageID::UIMap:
            return "UIMap";
        case EUIPageID::UIStage:
            return "UIStage";
        case EUIPageID::UIStageDetials:
            return "UIStageDetials";
        case EUIPageID::UIStageResult:
            return "UIStageResult";
        case EUIPageID::UISetting:
            return "UISetting";
        case EUIPageID::UIStatistics:
            return "UIStatistics";
        case EUIPageID::UILevelUpPop:
            return "UILevelUpPop";
        case EUIPageID::UIWelcomeBack:
            return "UIWelcomeBack";
    }
    // Numbers outside the enum arrive here too, since the cast takes them unchecked: 42 gives
    // "42".
    return std::to_string(pageID);
}

}  // namespace game
