#pragma once
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "game/framework/MonoBase.h"

namespace game {

// Plays a sound effect whenever the button on the same object is clicked.
class ButtonSound : public MonoBase {
    ENG_COMPONENT(ButtonSound)
public:
    std::string sound = "button";

    static void Reflect(eng::Fields<ButtonSound>& f) { f.Add("sound", &ButtonSound::sound); }

    void Awake() override;
    void OnClick();
};

}  // namespace game
