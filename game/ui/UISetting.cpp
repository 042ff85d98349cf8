/*
 * Adds the settings view to the page's root object when the page starts, and registers the
 * controller by name.
 */
#include "game/ui/UISetting.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UIPageRegistry.h"
#include "game/ui/UISettingView.h"

namespace game {

void UISetting::OnStart() {
    if (eng::RectTransform* root = PageUI()) view = root->gameObject()->AddComponent<UISettingView>();
}

UI_REGISTER_PAGE(UISetting);

}  // namespace game
