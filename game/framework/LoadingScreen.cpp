/*
 * Adds up real frame time, shows its share of the full duration on the bar, and at the end calls
 * FinishLoading on the AutoLoading of the same object.
 */
#include "game/framework/LoadingScreen.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "game/framework/AutoLoading.h"

namespace game {

ENG_REGISTER_COMPONENT(LoadingScreen);

void LoadingScreen::Reflect(eng::Fields<LoadingScreen>& f) {
    f.Add("seconds", &LoadingScreen::seconds).Add("bar", &LoadingScreen::bar);
}

void LoadingScreen::Start() {
    elapsed_ = 0.f;
    if (eng::Image* img = bar.Get()) img->SetFillAmount(0.f);
}

void LoadingScreen::Update() {
    if (finished_) return;
    // Real time: the screen keeps its pace whatever the game speed.
    elapsed_ += eng::Time::unscaledDeltaTime();
    // With seconds 2 and elapsed_ 0.5 the bar shows 0.25; the cap absorbs the last frame's
    // overshoot, and a zero duration gives a full bar without dividing.
    if (eng::Image* img = bar.Get())
        img->SetFillAmount(seconds > 0.f ? std::min(elapsed_ / seconds, 1.f) : 1.f);
    if (elapsed_ < seconds) return;
    // Stops later updates, since every further FinishLoading call would run the actions again.
    finished_ = true;
    if (auto* loading = gameObject()->GetComponent<AutoLoading>())
        loading->FinishLoading();
    else
        eng::Log::Warning("LoadingScreen: " + gameObject()->name() + " has no AutoLoading to tell");
}

}  // namespace game
