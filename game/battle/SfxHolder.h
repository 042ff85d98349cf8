#pragma once
#include <functional>
#include <memory>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "game/framework/MonoBase.h"

namespace eng {
class AudioClip;
class AudioSource;
}  // namespace eng

namespace game {

// Plays one sound on a pooled emitter and reports when it has stopped.
class SfxHolder : public MonoBase {
    ENG_COMPONENT(SfxHolder)
public:
    enum class PLAY_STATE { playing = 0, stopped = 1, recycled = 2 };

    std::function<void()> OnSoundStop;

    // Plays the clip (two-dimensional whatever is3d says).
    void Play(std::shared_ptr<eng::AudioClip> audioClip, bool is3d);
    // Stops reporting at once, as if the sound had ended.
    void GoToStopped();
    void Update() override;

    PLAY_STATE state() const { return _state; }
    eng::AudioSource* audioSource() const { return _audioSource.Get(); }

private:
    eng::Handle<eng::AudioSource> _audioSource;
    PLAY_STATE _state = PLAY_STATE::stopped;
};

}  // namespace game
