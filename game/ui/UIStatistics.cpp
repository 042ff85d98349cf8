/*
 * Adds the statistics view to the page's root object when the page starts, and registers the
 * controller by name.
 */
#include "game/ui/UIStatistics.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UIPageRegistry.h"
#include "game/ui/UIStatisticsView.h"

namespace game {

void UIStatistics::OnStart() {
    if (eng::RectTransform* root = PageUI()) view = root->gameObject()->AddComponent<UIStatisticsView>();
}

UI_REGISTER_PAGE(UIStatistics);

}  // namespace game
