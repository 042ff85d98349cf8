#pragma once
// Plays clips from a scene object: one main clip (Play/Stop, optionally looping) and any number
// of overlapping one-shots. Sounds are two-dimensional. Disabling the component or deactivating
// its object stops everything it plays.
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Component.h"

namespace eng {

class AudioClip;
template <class T>
class Fields;

class AudioSource : public Component {
    ENG_COMPONENT(AudioSource)
public:
    std::shared_ptr<AudioClip> clip;
    bool playOnAwake = true;
    float spatialBlend = 0.f;  // kept for the assets; sounds play two-dimensional

    bool loop() const { return loop_; }
    void SetLoop(bool loop);
    float volume() const { return volume_; }
    void SetVolume(float volume);  // clamped to [0, 1]
    bool mute() const { return mute_; }
    void SetMute(bool mute);

    // Starts clip from the beginning (again, if it was playing).
    void Play();
    void Stop();  // the clip and the one-shots
    void Pause();
    void UnPause();
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.f);
    // The clip or a one-shot is sounding.
    bool isPlaying() const;
    // Seconds into the clip.
    float time() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Reflect(Fields<AudioSource>& f);

private:
    struct OneShot {
        VoiceId voice;
        float scale;
    };
    float Effective(float scale) const { return mute_ ? 0.f : volume_ * scale; }
    void PruneOneShots() const;
    void StopAll();

    VoiceId voice_ = 0;
    mutable std::vector<OneShot> oneShots_;
    bool loop_ = false;
    float volume_ = 1.f;
    bool mute_ = false;
    bool paused_ = false;
};

}  // namespace eng
