#pragma once
// The audio module of an engine. It picks the backend when first used: the null one for a
// headless engine, SDL_mixer otherwise (falling back to null, logged, without a device).
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"

namespace eng {

class AudioSystem : public EngineSystem {
public:
    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;
    void Tick(FramePhase phase) override;

    static AudioSystem& Get() { return Engine::Get().System<AudioSystem>(); }

    AudioBackend& backend() { return *backend_; }
    // Replaces the backend; voices of the old one fall silent.
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    VoiceId NewVoice() { return ++lastVoice_; }

private:
    std::unique_ptr<AudioBackend> backend_;
    VoiceId lastVoice_ = 0;
};

}  // namespace eng
