/*
 * Plays the resort by itself, turning a chosen purchase into a simulated press on the menu. On
 * each frame Update waits for its think time to pass, then looks for the level-up popup, the
 * welcome-back page and the main menu, in that order, and deals with the first one open. For the
 * menu, Choose picks a purchase kind, ButtonFor maps it to a widget and Click feeds the press to
 * the event system.
 */
#include "game/ui/AutoPlayer.h"

#include <initializer_list>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/EUIPageID.h"
#include "game/ui/UIData.h"
#include "game/ui/UILevelUpPop.h"
#include "game/ui/UILevelUpPopView.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UIMainMenuView.h"
#include "game/ui/UIMgr.h"
#include "game/ui/UIWelcomeBack.h"
#include "game/ui/UIWelcomeBackView.h"

namespace game {

ENG_REGISTER_COMPONENT(AutoPlayer);

namespace {

template <class Page>
Page* OpenPage(EUIPageID id) {
    // An absent manager, a page without a record and a controller of another class read alike as
    // null, so Update needs one test.
    if (!UIMgr::HasInstance()) return nullptr;
    const auto record = UIMgr::Instance().GetPage(static_cast<int>(id));
    return record ? dynamic_cast<Page*>(record->UI()) : nullptr;
}

}  // namespace

std::optional<AutoplayStrategy> AutoplayStrategyFromName(std::string_view name) {
    // The index of the name is cast straight to the enum, so the name table must keep the enum's
    // order: "people-first" at index 2 gives PeopleFirst. The match is exact, including case.
    for (std::size_t i = 0; i < kAutoplayStrategyNames.size(); ++i)
        if (kAutoplayStrategyNames[i] == name) return static_cast<AutoplayStrategy>(i);
    return std::nullopt;
}

std::optional<PurchaseKind> AutoPlayer::Choose(const ResortEconomy& economy, AutoplayStrategy strategy,
                                               std::mt19937_64& rng) {
    std::array<PurchaseKind, 3> allowed{};
    std::size_t n = 0;
    // Packs the allowed kinds to the front of the array; entries from n on are mere defaults and
    // must not be read.
    for (PurchaseKind k : kPurchaseKinds)
        if (economy.CanBuy(k)) allowed[n++] = k;
    // Also keeps n - 1 below from wrapping around when nothing can be bought.
    if (n == 0) return std::nullopt;
    const auto first = [&](std::initializer_list<PurchaseKind> order) -> std::optional<PurchaseKind> {
        for (PurchaseKind k : order)
            for (std::size_t i = 0; i < n; ++i)
                if (allowed[i] == k) return k;
        return std::nullopt;
    };
    switch (strategy) {
        case AutoplayStrategy::Random:
            return allowed[std::uniform_int_distribution<std::size_t>(0, n - 1)(rng)];
        case AutoplayStrategy::PeopleFirst:
            return first({PurchaseKind::People, PurchaseKind::Build, PurchaseKind::Speed});
        case AutoplayStrategy::BuildFirst:
            return first({PurchaseKind::Build, PurchaseKind::People, PurchaseKind::Speed});
        case AutoplayStrategy::Cheapest:
            break;
    }
    std::optional<PurchaseKind> best;
    int bestPrice = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const int p = economy.Price(allowed[i]).value_or(0);
        // Strict comparison keeps the earlier kind on a tie: prices 50, 40, 40 pick the second.
        if (!best || p < bestPrice) {
            best = allowed[i];
            bestPrice = p;
        }
    }
    return best;
}

eng::Button* AutoPlayer::ButtonFor(UIMainMenuView& view, PurchaseKind kind) {
    switch (kind) {
        case PurchaseKind::Build:
            return view.button_ButtonBuild.Get();
        case PurchaseKind::Speed:
            return view.button_ButtonSpeed.Get();
        case PurchaseKind::People:
            return view.button_ButtonAddPeople.Get();
    }
    return nullptr;
}

bool AutoPlayer::Click(eng::Button& button) {
    auto* rect = dynamic_cast<eng::RectTransform*>(button.transform());
    if (!rect || !button.gameObject()->activeInHierarchy()) return false;
    glm::vec3 corners[4];
    rect->GetWorldCorners(corners);
    // Corners 0 and 2 lie diagonally opposite, so (100, 200) and (300, 260) give the centre (200,
    // 230).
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
        // When the press cannot be made, _next stays as it was and the next frame tries again.
        if (UILevelUpPopView* v = pop->view.Get())
            if (eng::Button* bonus = v->button_Button_SignOut.Get(); bonus && Click(*bonus)) {
                ++_clicks;
                _next = now + thinkSeconds;
            }
        return;  // the popup lies over the menu until it is taken
    }

    if (auto* welcome = OpenPage<UIWelcomeBack>(EUIPageID::UIWelcomeBack)) {
        if (UIWelcomeBackView* v = welcome->view.Get())
            if (eng::Button* collect = v->button_Collect.Get(); collect && Click(*collect))
                _next = now + thinkSeconds;
        return;
    }

    auto* menu = OpenPage<UIMainMenu>(EUIPageID::UIMainMenu);
    UIMainMenuView* view = menu ? menu->view.Get() : nullptr;
    if (!view) return;
    const auto kind = Choose(ResortEconomy::Instance(), strategy, _rng);
    if (!kind) return;
    if (eng::Button* b = ButtonFor(*view, *kind); b && Click(*b)) {
        ++_clicks;
        _next = now + thinkSeconds;
    }
}

}  // namespace game
