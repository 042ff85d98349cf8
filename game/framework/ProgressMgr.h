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
    // The controller, fetched again from the game manager's object when the kept one is gone;
    // nullptr without a game manager or a controller on it.
    eng::Animator* ProgressController();

    void Login();            // "login"
    void CompleteLoading();  // "load_complete"
    void EnterBattle();      // "enter_battle"
    void ResultBattle();     // "go_result"
    void BackToMain();       // "back_to_main"

    // Puts up the loading screen; onFinishCallBack runs as soon as the screen exists (not when
    // it finishes). The screen releases itself when it has finished.
    void ShowLoading(std::function<void()> onFinishCallBack);

    // Whether the preparation has finished at least once in this process.
    bool HasPrepareLoaded() const { return s_hasPrepareLoaded; }
    // Told by the preparation state when it has finished.
    static void SetPrepareLoaded() { s_hasPrepareLoaded = true; }
    static void ResetPrepareLoaded() { s_hasPrepareLoaded = false; }

    static constexpr const char* kLoadingScreen = "UILoading";

private:
    void Trigger(const char* name);

    eng::Handle<eng::Animator> _progressController;
    static inline bool s_hasPrepareLoaded = false;
};

}  // namespace game
