/*
 * Fills the popup once, in Awake: it looks up the two labels and the button by path, marks the
 * offline earnings as shown and writes their time and amount into the labels. A widget that is not
 * found is logged and leaves an empty handle, so the others are still set up. The button's handler
 * then closes the page through UIMgr.
 */
#include "game/ui/UIWelcomeBackView.h"

#include <fmt/core.h>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/data/DataMgr.h"
#include "game/data/LargeNumberModel.h"
#include "game/ui/UIMgr.h"

namespace game {

ENG_REGISTER_COMPONENT(UIWelcomeBackView);

namespace {
template <class W>
eng::Handle<W> Find(eng::Transform* self, const char* path) {
    eng::Transform* t = self->Find(path);
    W* w = t ? t->gameObject()->GetComponent<W>() : nullptr;
    if (!w)
        eng::Log::Error(
            fmt::format("[UIWelcomeBackView] the page has no {} at {}", W::StaticTypeName(), path));
    return eng::Handle<W>(w);
}
}  // namespace

// Cuts off the smaller unit instead of rounding: 7509 s splits into 2 h, 5 min and 9 s and gives
// "2 h 5 min". A negative time counts as 0 and gives "0 s".
std::string UIWelcomeBackView::AwayText(std::int64_t seconds) {
    if (seconds < 0) seconds = 0;
    const std::int64_t h = seconds / 3600, m = seconds % 3600 / 60, s = seconds % 60;
    if (h > 0) return fmt::format("{} h {} min", h, m);
    if (m > 0) return fmt::format("{} min {} s", m, s);
    return fmt::format("{} s", s);
}

void UIWelcomeBackView::Awake() {
    text_Away = Find<eng::Text>(transform(), kPathAway);
    text_Amount = Find<eng::Text>(transform(), kPathAmount);
    button_Collect = Find<eng::Button>(transform(), kPathCollect);
    if (eng::Button* b = button_Collect.Get())
        b->onClick.AddListener(this, &UIWelcomeBackView::OnButton_CollectClicked);
    DataMgr::OfflineEarnings& paid = DataMgr::Instance().offlineEarnings();
    paid.shown = true;
    if (eng::Text* t = text_Away.Get()) t->SetText("You were away for " + AwayText(paid.seconds));
    if (eng::Text* t = text_Amount.Get()) {
        // Appended rather than "+" + string: GCC 12 warns falsely about the insert that makes.
        std::string amount = "+";
        amount += LargeNumberModel::GetAbbreviationNumber(std::to_string(paid.money));
        t->SetText(amount);
    }
}

void UIWelcomeBackView::OnButton_CollectClicked() {
    // Further clicks before the page is gone must not ask for another close.
    if (_done) return;
    _done = true;
    UIMgr::Instance().Close(kPageId);
}

}  // namespace game
