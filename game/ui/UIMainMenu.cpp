#include "game/ui/UIMainMenu.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UIMainMenuView.h"
#include "game/ui/UIPageRegistry.h"
#include "game/util/FuncUtil.h"

namespace game {

UI_REGISTER_PAGE(UIMainMenu);

void UIMainMenu::OnStart() {
    eng::RectTransform* root = PageUI();
    if (!root) return;
    if (auto* top = dynamic_cast<eng::RectTransform*>(FuncUtil::FindChild(root, "TopUI"))) {
        // A desktop screen is all safe area; a notch would take its height off the top.
        const auto h = static_cast<float>(eng::Screen::height());
        FuncUtil::SetSafeArea(*top, h, h);
    }
    view = root->gameObject()->AddComponent<UIMainMenuView>();
}

void UIMainMenu::OnHide() {
    if (eng::RectTransform* root = PageUI()) root->gameObject()->SetActive(false);
}

void UIMainMenu::OnShow() {
    if (eng::RectTransform* root = PageUI()) root->gameObject()->SetActive(true);
}

}  // namespace game
