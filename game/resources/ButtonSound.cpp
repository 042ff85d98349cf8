/*
 * Subscribes to the button once, on awake; each click then goes to the sound manager.
 */
#include "game/resources/ButtonSound.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/resources/SoundMgr.h"

namespace game {

ENG_REGISTER_COMPONENT(ButtonSound);

void ButtonSound::Awake() {
    auto* button = gameObject()->GetComponent<eng::Button>();
    if (!button) {
        eng::Log::Warning("ButtonSound on " + gameObject()->name() + " has no button");
        return;
    }
    button->onClick.AddListener(this, &ButtonSound::OnClick);
}

void ButtonSound::OnClick() {
    // `sound` is read at the click, so a name changed after `Awake` still counts.
    SoundMgr::Instance().playEffect(sound);
}

}  // namespace game
