/*
 * Fills a bar from elapsed real time and, once the showing time is over, calls FinishLoading a
 * single time on the AutoLoading found through GetComponent.
 */
#include "game/ui/UILoadingView.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Slider.h"
#include "game/framework/AutoLoading.h"

namespace game {

ENG_REGISTER_COMPONENT(UILoadingView);

void UILoadingView::Reflect(eng::Fields<UILoadingView>& f) {
    f.Add("showSeconds", &UILoadingView::showSeconds).Add("bar", &UILoadingView::bar);
}

void UILoadingView::Update() {
    if (_finished) return;
    // Real time: a speeded-up resort does not hurry the screen.
    _elapsed += eng::Time::unscaledDeltaTime();
    // The check on showSeconds avoids dividing by zero and shows a full bar instead. With 1.5 s
    // set, 0.75 s gives 0.5.
    if (eng::Slider* s = bar.Get())
        s->SetNormalizedValue(showSeconds > 0.f ? std::min(_elapsed / showSeconds, 1.f) : 1.f);
    if (_elapsed < showSeconds) return;
    AutoLoading* loading = GetComponent<AutoLoading>();
    if (!loading) return;
    _finished = true;
    loading->FinishLoading();
}

}  // namespace game
