/*
 * Runs the level-up popup: Awake finds the widgets and hooks up the clicks, SetReward fills in
 * both amounts, and either click closes the page. SetReward also stores the reward from which the
 * bonus click pays, so it has to come before that click; until then the bonus is zero. The two
 * click handlers share one flag, so the first click decides and later ones do nothing.
 */
#include "game/ui/UILevelUpPopView.h"

#include <fmt/core.h>

#include <algorithm>
#include <limits>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/DataMgr.h"
#include "game/ui/UIMgr.h"

namespace game {

ENG_REGISTER_COMPONENT(UILevelUpPopView);

namespace {
// A missing object and an object without the wanted component end alike: an error in the log and
// an empty handle, which the users of the handle skip.
template <class W>
eng::Handle<W> Find(eng::Transform* self, const char* path) {
    eng::Transform* t = self->Find(path);
    W* w = t ? t->gameObject()->GetComponent<W>() : nullptr;
    if (!w)
        eng::Log::Error(
            fmt::format("[UILevelUpPopView] the page has no {} at {}", W::StaticTypeName(), path));
    return eng::Handle<W>(w);
}

// Decorations the view leaves as the asset has them; looked up so a broken asset shows in the log.
constexpr const char* kDecorations[] = {
    "Root/SettingBG_1",
    "Root/UI_Caption_Statistics/Text_LevelUp_Reward_3",
    "Root/UI_AllProfit/UI_FacilityProfit_BG_4",
    "Root/UI_AllProfit/Button_SignOut/Ttexture_ADReward_BG_5",
    "Root/UI_AllProfit/Button_SignOut/Icon_Film_6",
    "Root/UI_AllProfit/Button_SignOut/UI_ADDollar/icon_dollar_s",
    "Root/UI_AllProfit/Button_SignOut/Text_Get_8",
    "Root/UI_AllProfit/UI_Reward_Money/icon_dollar_b",
};
}  // namespace

// AddEvent hooks into the handles that InitUI fills, so the order matters.
void UILevelUpPopView::Awake() {
    InitUI();
    AddEvent();
}

void UILevelUpPopView::InitUI() {
    image_closebg_2 = Find<eng::Image>(transform(), kPathClose);
    button_Button_SignOut = Find<eng::Button>(transform(), kPathBonus);
    text_Text_ADDollar_7 = Find<eng::Text>(transform(), kPathBonusText);
    text_Text_Reward_9 = Find<eng::Text>(transform(), kPathReward);
    for (const char* path : kDecorations)
        if (!transform()->Find(path))
            eng::Log::Error(fmt::format("[UILevelUpPopView] the page has nothing at {}", path));
}

void UILevelUpPopView::AddEvent() {
    if (eng::Button* b = button_Button_SignOut.Get())
        b->onClick.AddListener(this, &UILevelUpPopView::OnButton_SignOutClicked);
    // The close area is looked up as an image; its clicks come from a button on the same object.
    if (eng::Image* bg = image_closebg_2.Get()) {
        if (auto* b = bg->gameObject()->GetComponent<eng::Button>())
            b->onClick.AddListener(this, &UILevelUpPopView::OnButton_Close);
        else
            eng::Log::Error(fmt::format("[UILevelUpPopView] the close area {} has no button", kPathClose));
    }
}

void UILevelUpPopView::SetReward(int reward) {
    _tempReward = reward;
    // What the level-up has paid, and what the bonus button adds to it (three times in all).
    if (eng::Text* t = text_Text_Reward_9.Get()) t->SetText(fmt::format("+{0}", reward));
    // The 2LL makes the product a long long, so a large reward cannot overflow int. A reward of
    // 100 shows "+100" and "+200 more".
    if (eng::Text* t = text_Text_ADDollar_7.Get()) t->SetText(fmt::format("+{0} more", 2LL * reward));
}

void UILevelUpPopView::OnButton_SignOutClicked() {
    if (_done) return;
    // Set before paying and closing, so a click handler entered during either call already finds
    // it set.
    _done = true;
    const long long bonus = 2LL * _tempReward;
    // EarnMoney gets an int, so the bonus is cut to that range: a reward of 1,500,000,000 doubles
    // to 3,000,000,000 and pays 2,147,483,647, while a negative one pays 0.
    DataMgr::Instance().EarnMoney(
        static_cast<int>(std::clamp<long long>(bonus, 0, std::numeric_limits<int>::max())));
    UIMgr::Instance().Close(kPageId);
}

// Closes without paying the bonus, and the flag also stops the bonus button from paying until the
// page is gone.
void UILevelUpPopView::OnButton_Close() {
    if (_done) return;
    _done = true;
    UIMgr::Instance().Close(kPageId);
}

}  // namespace game
