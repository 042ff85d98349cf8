#pragma once
// No device: a voice "plays" for exactly its clip's length of game time (forever when looping),
// so game logic that waits for sounds to end behaves as with speakers.
#include <unordered_map>

#include "engine/audio/AudioBackend.h"

namespace eng {

class NullAudioBackend final : public AudioBackend {
public:
    std::string_view name() const override { return "null"; }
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
    std::size_t voiceCount() const override { return voices_.size(); }

private:
    struct Voice {
        double length;
        double start;     // game time at which the current pass began
        double pausedAt;  // game time of the pause, < 0 when not paused
        bool loop;
        float volume;
    };
    static double Now();
    static double Elapsed(const Voice& v, double now);
    static bool Finished(const Voice& v, double now);
    std::unordered_map<VoiceId, Voice> voices_;
};

}  // namespace eng
