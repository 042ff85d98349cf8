#pragma once
#include <functional>

#include "engine/core/Object.h"
#include "game/framework/Singleton.h"

namespace eng {
class Animator;
}

namespace game {

// The one place that moves the game through its phases: it sets the triggers of the progress
// controller, the state machine on the game manager's object.
class ProgressMgr : public Singleton<ProgressMgr> {
public:
    static constexpr const char* kLoadingScreen = "UILoading";

    // The controller, fetched again from the game manager's object when the kept one is gone;
    // nullptr while there is no game manager or it carries no controller.
    eng::Animator* ProgressController();

    void Login();            // "login"
    void CompleteLoading();  // "load_complete"
    void EnterBattle();      // "enter_battle"
    void ResultBattle();     // "go_result"
    void BackToMain();       // "back_to_main"

    // Puts up the loading screen; onFinishCallBack runs as soon as the screen exists, not when it
    // has finished. The screen releases itself once it has finished. A screen that cannot be
    // made is logged and the callback still runs: what it starts must not hang on the picture.
    void ShowLoading(std::function<void()> onFinishCallBack);

    // Whether the preparation has finished at least once in this process.
    bool HasPrepareLoaded() const;

private:
    void Trigger(const char* name);

    eng::Handle<eng::Animator> _progressController;
};

}  // namespace game
