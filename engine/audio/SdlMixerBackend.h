#pragma once
// Sound through SDL_mixer: one mixer channel per voice. Clips without decoded data (made in
// code) are timed like the null backend. SDL stays out of this header.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/NullAudioBackend.h"

namespace eng {

class SdlMixerBackend final : public AudioBackend {
public:
    // Opens the audio device; null with a reason when there is none.
    static std::unique_ptr<SdlMixerBackend> Create(std::string& error);
    ~SdlMixerBackend() override;

    std::string_view name() const override { return "sdl_mixer"; }
    std::shared_ptr<AudioClip> LoadClip(const std::string& path, std::string& error) override;
    bool Play(VoiceId voice, const AudioClip& clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetLoop(VoiceId voice, bool loop) override;
    bool IsPlaying(VoiceId voice) override;
    float Position(VoiceId voice) override;
    void Update() override;
    std::size_t voiceCount() const override { return voices_.size() + timed_.voiceCount(); }

private:
    SdlMixerBackend() = default;
    struct Voice {
        int channel;
        std::uint64_t startTicks;  // ms, for the position and a loop that is switched off
        std::uint64_t pausedTicks;
        float length;
        bool loop;
        bool paused;
    };
    bool Owns(VoiceId voice, const Voice& v) const;
    int deviceRate_ = 44100;
    int deviceChannels_ = 2;
    int bytesPerSample_ = 2;
    std::vector<VoiceId> channelOwner_;
    std::unordered_map<VoiceId, Voice> voices_;
    NullAudioBackend timed_;
};

}  // namespace eng
