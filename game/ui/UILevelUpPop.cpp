#include "game/ui/UILevelUpPop.h"

#include <algorithm>
#include <any>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UILevelUpPopView.h"
#include "game/ui/UIPageRegistry.h"

namespace game {

UI_REGISTER_PAGE(UILevelUpPop);

void UILevelUpPop::OnStart() {
    eng::RectTransform* root = PageUI();
    if (!root) return;
    view = root->gameObject()->AddComponent<UILevelUpPopView>();
    // Above the main menu. The page manager already stacks each page's canvas over the ones opened
    // before it, so the order is only ever raised here, never lowered under the menu.
    if (auto* canvas = root->gameObject()->GetComponent<eng::Canvas>())
        canvas->sortingOrder = std::max(canvas->sortingOrder, kSortingOrder);
    int reward = 0;
    if (const int* r = std::any_cast<int>(&m_Data))
        reward = *r;
    else
        eng::Log::Warning("[UILevelUpPop] opened without a reward");
    if (UILevelUpPopView* v = view.Get()) v->SetReward(reward);
}

}  // namespace game
