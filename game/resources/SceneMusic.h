#pragma once
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "game/framework/MonoBase.h"

namespace game {

// Starts the scene's music once the sound manager has the clip and an emitter can be had.
class SceneMusic : public MonoBase {
    ENG_COMPONENT(SceneMusic)
public:
    std::string music = "bj";
    // Give up after this many seconds without the clip or an emitter.
    float waitSeconds = 10.f;

    static void Reflect(eng::Fields<SceneMusic>& f) {
        f.Add("music", &SceneMusic::music).Add("waitSeconds", &SceneMusic::waitSeconds);
    }

    void Start() override;
    bool started() const { return started_; }
    void OnStarted() { started_ = true; }

private:
    bool started_ = false;
};

}  // namespace game
