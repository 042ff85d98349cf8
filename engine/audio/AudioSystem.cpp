/*
 * Connects the engine to a sound backend: the constructor chooses one, Tick updates it in the
 * render phase, and assets of kind "audio" are loaded through whichever backend is current.
 * backend_ is non-null once the constructor is done, because SetBackend refuses null; the other
 * methods rely on that.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/assets/AssetLoader.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/core/Log.h"

namespace eng {

namespace {

std::shared_ptr<Asset> LoadAudioAsset(const CatalogueEntry& e, std::string& error) {
    auto clip = AudioSystem::Get().backend().LoadClip(e.path, error);
    return clip;
}

[[maybe_unused]] const bool g_audioKind =
    AssetLoader::AddModuleKind("audio", LoadAudioAsset, ENG_REGISTRATION_ORIGIN);

}  // namespace

AudioSystem::AudioSystem(Engine& engine) {
    engine.AddToPhase(FramePhase::Render, this);
    if (!engine.config().headless) {
        std::string error;
        backend_ = SdlMixerBackend::Create(error);
        if (!backend_) Log::Warning("No audio device (" + error + "); the game plays without sound");
    }
    // Reached both by a headless engine and after a failed device.
    if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) {
        Log::Warning("AudioSystem: no backend given; keeping " + std::string(backend_->name()));
        return;
    }
    backend_ = std::move(backend);
}

void AudioSystem::Tick(FramePhase) {
    backend_->Update();
}

}  // namespace eng
