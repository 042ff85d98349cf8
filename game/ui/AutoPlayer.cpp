#include "game/ui/AutoPlayer.h"

#include <charconv>
#include <optional>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/DataMgr.h"
#include "game/ui/EUIPageID.h"
#include "game/ui/UIData.h"
#include "game/ui/UILevelUpPop.h"
#include "game/ui/UILevelUpPopView.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UIMainMenuView.h"
#include "game/ui/UIMgr.h"

namespace game {

ENG_REGISTER_COMPONENT(AutoPlayer);

namespace {

// The price a button shows; nothing for anything but a plain number ("MAX", an empty label).
std::optional<int> Price(const eng::Handle<eng::Text>& label) {
    const eng::Text* t = label.Get();
    if (!t) return std::nullopt;
    const std::string& s = t->text();
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

template <class Page>
Page* OpenPage(EUIPageID id) {
    if (!UIMgr::HasInstance()) return nullptr;
    const auto record = UIMgr::Instance().GetPage(static_cast<int>(id));
    return record ? dynamic_cast<Page*>(record->UI()) : nullptr;
}

}  // namespace

eng::Button* AutoPlayer::ChooseUpgrade(UIMainMenuView& view, int money, std::string_view* kind) {
    struct Option {
        std::string_view kind;
        const eng::Handle<eng::Text>& price;
        const eng::Handle<eng::Button>& button;
    };
    const Option options[] = {
        {"build", view.text_number_20, view.button_ButtonBuild},
        {"speed", view.text_number_10, view.button_ButtonSpeed},
        {"people", view.text_number_15, view.button_ButtonAddPeople},
    };
    const Option* best = nullptr;
    int bestPrice = 0;
    for (const Option& o : options) {
        const auto p = Price(o.price);
        if (!p || *p > money || !o.button) continue;
        if (!best || *p < bestPrice) {
            best = &o;
            bestPrice = *p;
        }
    }
    if (!best) return nullptr;
    if (kind) *kind = best->kind;
    return best->button.Get();
}

bool AutoPlayer::Click(eng::Button& button) {
    auto* rect = dynamic_cast<eng::RectTransform*>(button.transform());
    if (!rect || !button.gameObject()->activeInHierarchy()) return false;
    glm::vec3 corners[4];
    rect->GetWorldCorners(corners);
    const glm::vec2 centre((corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f);
    eng::EventSystem& events = eng::EventSystem::Current();
    events.Feed({centre, true, true, {}});
    events.Feed({centre, false, true, {}});
    return true;
}

void AutoPlayer::Update() {
    const double now = eng::Time::time();
    if (now < _next) return;

    if (auto* pop = OpenPage<UILevelUpPop>(EUIPageID::UILevelUpPop)) {
        if (UILevelUpPopView* v = pop->view.Get())
            if (eng::Button* bonus = v->button_Button_SignOut.Get(); bonus && Click(*bonus)) {
                ++_clicks;
                _next = now + thinkSeconds;
            }
        return;  // the popup lies over the menu until it is taken
    }

    auto* menu = OpenPage<UIMainMenu>(EUIPageID::UIMainMenu);
    UIMainMenuView* view = menu ? menu->view.Get() : nullptr;
    if (!view) return;
    if (eng::Button* b = ChooseUpgrade(*view, DataMgr::Instance().characterData().IntMoney); b && Click(*b)) {
        ++_clicks;
        _next = now + thinkSeconds;
    }
}

}  // namespace game
