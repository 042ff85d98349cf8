/*
 * Plays one clip at a time through an AudioSource found or added on first use, and polls it in
 * Update until it stops, when OnSoundStop is run.
 */
#include "game/battle/SfxHolder.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"

namespace game {

ENG_REGISTER_COMPONENT(SfxHolder);

void SfxHolder::Play(std::shared_ptr<eng::AudioClip> audioClip, bool /*is3d*/) {
    if (!_audioSource) {
        eng::AudioSource* src = gameObject()->GetComponent<eng::AudioSource>();
        if (!src) {
            src = gameObject()->AddComponent<eng::AudioSource>();
            src->playOnAwake = false;
        }
        _audioSource = src;
    }
    _state = PLAY_STATE::playing;
    eng::AudioSource* src = _audioSource.Get();
    src->clip = std::move(audioClip);
    src->Play();
}

void SfxHolder::Update() {
    if (_state != PLAY_STATE::playing) return;
    eng::AudioSource* src = _audioSource.Get();
    // A source that has been destroyed counts as stopped too.
    if (!src || !src->isPlaying()) GoToStopped();
}

void SfxHolder::GoToStopped() {
    _state = PLAY_STATE::stopped;
    if (OnSoundStop) {
        // The state is already stopped here, so the callback may call Play again; the copy keeps
        // it alive if it replaces OnSoundStop.
        auto action = OnSoundStop;
        action();
    }
}

}  // namespace game
