/*
 * Attaches the view component to the page's root object when the page starts, then raises the
 * page's canvas to a sorting order of at least kSortingOrder, leaving a higher one as it is.
 */
#include "game/ui/UIWelcomeBack.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UIPageRegistry.h"
#include "game/ui/UIWelcomeBackView.h"

namespace game {

UI_REGISTER_PAGE(UIWelcomeBack);

void UIWelcomeBack::OnStart() {
    eng::RectTransform* root = PageUI();
    if (!root) return;
    view = root->gameObject()->AddComponent<UIWelcomeBackView>();
    // Above the main menu, like the level-up popup.
    if (auto* canvas = root->gameObject()->GetComponent<eng::Canvas>())
        canvas->sortingOrder = std::max(canvas->sortingOrder, kSortingOrder);
}

}  // namespace game
