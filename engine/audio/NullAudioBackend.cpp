/*
 * Simulates playback with arithmetic on game time. A voice is a start time, a length and a pause
 * time, from which IsPlaying and Position work out their answers on request. Update only frees
 * voices that have ended, so those answers do not depend on it.
 */
#include "engine/audio/NullAudioBackend.h"

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioFormats.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace eng {

namespace {
// Game time is summed frame by frame; a clip of 1 s ends on the frame that reaches 1 s even
// when the sum lands a hair short.
constexpr double kEpsilon = 1e-6;
}  // namespace

double NullAudioBackend::Now() {
    return Engine::Exists() ? Time::time() : 0.0;
}

// While paused, the clock reads pausedAt: a voice started at 2 s and paused at 5 s stays at 3 s,
// whatever now is.
double NullAudioBackend::Elapsed(const Voice& v, double now) {
    return (v.pausedAt >= 0.0 ? v.pausedAt : now) - v.start;
}

bool NullAudioBackend::Finished(const Voice& v, double now) {
    // Tested before loop, so a clip without a length ends at once even when looping.
    if (v.length <= 0.0) return true;
    return !v.loop && Elapsed(v, now) >= v.length - kEpsilon;
}

std::shared_ptr<AudioClip> NullAudioBackend::LoadClip(const std::string& path, std::string& error) {
    AudioFileInfo info;
    if (!ReadAudioFileInfo(path, info, error)) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->SetInfo(static_cast<float>(info.lengthSeconds), info.sampleRate, info.channels);
    return clip;
}

bool NullAudioBackend::Play(VoiceId voice, const AudioClip& clip, float volume, bool loop) {
    voices_[voice] = Voice{clip.length(), Now(), -1.0, loop, volume};
    return true;
}

void NullAudioBackend::Stop(VoiceId voice) {
    voices_.erase(voice);
}

void NullAudioBackend::Pause(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it != voices_.end() && it->second.pausedAt < 0.0) it->second.pausedAt = Now();
}

void NullAudioBackend::Resume(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end() || it->second.pausedAt < 0.0) return;
    Voice& v = it->second;
    // Moving start by the length of the pause keeps the elapsed time: start 2, paused at 5 and
    // resumed at 9 gives start 6, so 3 s again.
    v.start += Now() - v.pausedAt;
    v.pausedAt = -1.0;
}

void NullAudioBackend::SetVolume(VoiceId voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}

void NullAudioBackend::SetLoop(VoiceId voice, bool loop) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Voice& v = it->second;
    if (v.loop && !loop && v.length > 0.0) {
        // Keep the current pass: it now ends where this pass of the loop would have ended.
        const double now = Now();
        // With length 2, start 0 and now 5, the voice is 1 s into its third pass, so start becomes
        // 4 and the voice ends at 6.
        v.start = (v.pausedAt >= 0.0 ? v.pausedAt : now) - std::fmod(Elapsed(v, now), v.length);
    }
    v.loop = loop;
}

bool NullAudioBackend::IsPlaying(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    const Voice& v = it->second;
    return v.pausedAt < 0.0 && !Finished(v, Now());
}

float NullAudioBackend::Position(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end() || it->second.length <= 0.0) return 0.f;
    const Voice& v = it->second;
    const double now = Now();
    if (Finished(v, now)) return 0.f;
    return static_cast<float>(std::fmod(Elapsed(v, now), v.length));
}

void NullAudioBackend::Update() {
    const double now = Now();
    for (auto it = voices_.begin(); it != voices_.end();) {
        // A paused voice is kept so that Resume can still find it.
        if (it->second.pausedAt < 0.0 && Finished(it->second, now))
            it = voices_.erase(it);
        else
            ++it;
    }
}

}  // namespace eng
