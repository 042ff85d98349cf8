/*
 * Gives a scene object one main sound and a list of overlapping one-shots, which the backend knows
 * only by voice number; 0 means no main voice. Play and PlayOneShot take a new number from
 * AudioSystem, start it on the backend and remember it. The setters, Pause, UnPause and StopAll
 * then pass each change on to the remembered voices, and do without when there is no backend.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace eng {

ENG_REGISTER_COMPONENT(AudioSource);

void AudioSource::Reflect(Fields<AudioSource>& f) {
    f.Add("clip", &AudioSource::clip)
        .Add("playOnAwake", &AudioSource::playOnAwake)
        .Add("spatialBlend", &AudioSource::spatialBlend)
        .Add("loop", &AudioSource::loop_)
        .Add("volume", &AudioSource::volume_)
        .Add("mute", &AudioSource::mute_);
}

namespace {
// Null when there is no engine or it has no AudioSystem. Callers that only adjust, query or stop
// voices then have nothing to act on.
AudioBackend* BackendIfAny() {
    if (!Engine::Exists()) return nullptr;
    AudioSystem* s = Engine::Get().FindSystem<AudioSystem>();
    return s ? &s->backend() : nullptr;
}
}  // namespace

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (voice_)
        if (AudioBackend* b = BackendIfAny()) b->SetLoop(voice_, loop);
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.f, 1.f);
    AudioBackend* b = BackendIfAny();
    if (!b) return;
    // The main voice always has scale 1, while a one-shot keeps its own: at volume 0.5 the clip
    // gets 0.5 and a one-shot of scale 0.8 gets 0.4.
    if (voice_) b->SetVolume(voice_, Effective(1.f));
    for (const auto& s : oneShots_) b->SetVolume(s.voice, Effective(s.scale));
}

// volume_ keeps its value during a mute, so passing it through SetVolume again silences the voices
// or brings them back to their former level.
void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    SetVolume(volume_);
}

void AudioSource::Play() {
    if (!clip) {
        Log::Warning("AudioSource on " + gameObject()->name() + " has no clip to play");
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource on " + gameObject()->name() + " cannot play while disabled");
        return;
    }
    AudioSystem& sys = AudioSystem::Get();
    // This must come before voice_ is overwritten; otherwise the old sound would play on with its
    // number forgotten.
    if (voice_) sys.backend().Stop(voice_);
    paused_ = false;
    voice_ = sys.NewVoice();
    volume_ = std::clamp(volume_, 0.f, 1.f);  // a prefab may have written anything
    if (!sys.backend().Play(voice_, *clip, Effective(1.f), loop_)) voice_ = 0;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warning("AudioSource on " + gameObject()->name() + ": PlayOneShot without a clip");
        return;
    }
    if (!isActiveAndEnabled()) return;
    PruneOneShots();
    AudioSystem& sys = AudioSystem::Get();
    const VoiceId v = sys.NewVoice();
    // Only the lower end is limited here: a scale of -1 counts as 0, while a scale of 2 at volume
    // 0.5 gives 1.0.
    const float scale = std::max(volumeScale, 0.f);
    if (sys.backend().Play(v, *oneShot, Effective(scale), false)) oneShots_.push_back({v, scale});
}

// Forgets the one-shots that the backend no longer reports as playing. It is const, and the list
// mutable, because isPlaying needs it too.
void AudioSource::PruneOneShots() const {
    AudioBackend* b = BackendIfAny();
    if (!b) {
        oneShots_.clear();
        return;
    }
    oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                   [b](const OneShot& s) { return !b->IsPlaying(s.voice); }),
                    oneShots_.end());
}

void AudioSource::Stop() {
    StopAll();
}

void AudioSource::StopAll() {
    paused_ = false;
    AudioBackend* b = BackendIfAny();
    if (b) {
        if (voice_) b->Stop(voice_);
        for (const auto& s : oneShots_) b->Stop(s.voice);
    }
    voice_ = 0;
    oneShots_.clear();
}

void AudioSource::Pause() {
    AudioBackend* b = BackendIfAny();
    if (!b || paused_) return;
    paused_ = true;
    if (voice_) b->Pause(voice_);
    for (const auto& s : oneShots_) b->Pause(s.voice);
}

void AudioSource::UnPause() {
    AudioBackend* b = BackendIfAny();
    if (!b || !paused_) return;
    paused_ = false;
    if (voice_) b->Resume(voice_);
    for (const auto& s : oneShots_) b->Resume(s.voice);
}

bool AudioSource::isPlaying() const {
    AudioBackend* b = BackendIfAny();
    if (!b) return false;
    if (voice_ && b->IsPlaying(voice_)) return true;
    PruneOneShots();
    return !oneShots_.empty();
}

float AudioSource::time() const {
    AudioBackend* b = BackendIfAny();
    return b && voice_ ? b->Position(voice_) : 0.f;
}

void AudioSource::OnEnable() {
    // Testing clip here keeps a source without one from logging the warning in Play.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    StopAll();
}
void AudioSource::OnDestroy() {
    StopAll();
}

}  // namespace eng
