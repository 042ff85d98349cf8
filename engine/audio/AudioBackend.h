#pragma once
// Where sounds go. Voices are numbered by the audio system; a backend that does not know a
// number (it stopped, or another backend started it) treats it as silent.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

class AudioClip;
using VoiceId = std::uint64_t;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual std::string_view name() const = 0;
    // Reads a sound file; null with a reason when it cannot.
    virtual std::shared_ptr<AudioClip> LoadClip(const std::string& path, std::string& error) = 0;
    // Starts the clip on a new voice; false when it cannot be played.
    virtual bool Play(VoiceId voice, const AudioClip& clip, float volume, bool loop) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void Pause(VoiceId voice) = 0;
    virtual void Resume(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    // Turning looping off lets the current pass finish.
    virtual void SetLoop(VoiceId voice, bool loop) = 0;
    // Sounding now (a paused voice is not).
    virtual bool IsPlaying(VoiceId voice) = 0;
    // Seconds into the clip.
    virtual float Position(VoiceId voice) = 0;
    // Once per frame: forget the voices that have ended.
    virtual void Update() {}
    virtual std::size_t voiceCount() const = 0;
};

}  // namespace eng
