/*
 * Plays decoded clips on mixer channels and hands clips without a Mix_Chunk to the timed_ backend.
 * Play records each mixer voice in voices_ and marks its channel in channelOwner_. The other
 * methods look the voice up there first: one that is not found goes to timed_, and one that is
 * found touches its channel only while it still owns it. Positions come from SDL's millisecond
 * clock, not from game time, and Update drops voices whose sound has ended.
 */
#include "engine/audio/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioFormats.h"
#include "engine/core/Log.h"

namespace eng {

namespace {
// Only its address matters; ChunkOf compares it before casting backendData, so a clip from another
// backend is not taken for a Mix_Chunk.
const char kTag = 0;  // identifies clips whose backendData is a Mix_Chunk
constexpr int kStartChannels = 32;
constexpr int kMaxChannels = 256;
// Maps 0 to 1 onto the mixer's whole-number scale, whose top is 128: 0.5 becomes 64, and anything
// above 1 stays at 128.
int ToMixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME));
}
Mix_Chunk* ChunkOf(const AudioClip& clip) {
    return clip.backendTag == &kTag ? static_cast<Mix_Chunk*>(clip.backendData.get()) : nullptr;
}
}  // namespace

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Create(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);  // WAV needs nothing; without OGG support .ogg clips fail to load, logged then
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = std::string("SDL_mixer: ") + Mix_GetError();
        // No backend object exists yet whose destructor would undo the earlier steps, so they are
        // undone here, after the error text has been read.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlMixerBackend> b(new SdlMixerBackend());
    Uint16 format = 0;
    Mix_QuerySpec(&b->deviceRate_, &format, &b->deviceChannels_);
    // The floor of 1 keeps the divisor in LoadClip above zero if the query leaves format at 0.
    b->bytesPerSample_ = std::max(1, static_cast<int>(SDL_AUDIO_BITSIZE(format)) / 8);
    b->channelOwner_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kStartChannels)), 0);
    return b;
}

SdlMixerBackend::~SdlMixerBackend() {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::shared_ptr<AudioClip> SdlMixerBackend::LoadClip(const std::string& path, std::string& error) {
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        error = path + ": " + Mix_GetError();
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    // One frame holds a sample for every channel. With 2 channels of 2 bytes that is 4 bytes, so a
    // chunk of 176400 bytes at 44100 Hz lasts 1 s.
    const double frameBytes = static_cast<double>(deviceChannels_) * bytesPerSample_;
    const double seconds = chunk->alen / frameBytes / deviceRate_;
    // The chunk is converted to the device format; report the file's own rate and channels.
    AudioFileInfo info;
    // The sound is already loaded at this point, so an unreadable header only means falling back
    // to the device's rate and channels.
    std::string ignored;
    if (ReadAudioFileInfo(path, info, ignored))
        clip->SetInfo(static_cast<float>(seconds), info.sampleRate, info.channels);
    else
        clip->SetInfo(static_cast<float>(seconds), deviceRate_, deviceChannels_);
    // The deleter frees the chunk when the last holder of the data lets go.
    clip->backendData =
        std::shared_ptr<void>(chunk, [](void* p) { Mix_FreeChunk(static_cast<Mix_Chunk*>(p)); });
    clip->backendTag = &kTag;
    return clip;
}

// The mixer reuses a channel once its sound ends. If voice 7 ended on channel 3 and voice 9 now
// plays there, channelOwner_[3] is 9, so a late Stop(7) does not cut off voice 9. Owner 0 means
// none, so voice numbers must not be 0.
bool SdlMixerBackend::Owns(VoiceId voice, const Voice& v) const {
    return v.channel >= 0 && static_cast<std::size_t>(v.channel) < channelOwner_.size() &&
           channelOwner_[static_cast<std::size_t>(v.channel)] == voice;
}

bool SdlMixerBackend::Play(VoiceId voice, const AudioClip& clip, float volume, bool loop) {
    Mix_Chunk* chunk = ChunkOf(clip);
    if (!chunk) return timed_.Play(voice, clip, volume, loop);
    int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    // Growth doubles from 32 through 64 and 128 to 256; after that a new sound is refused while
    // all channels are busy.
    if (ch < 0 && static_cast<int>(channelOwner_.size()) < kMaxChannels) {
        // Every channel busy: make more and try once again.
        const int more = std::min(kMaxChannels, static_cast<int>(channelOwner_.size()) * 2);
        // Sized by what the mixer really allocated, so that every channel it can return has a slot
        // below.
        channelOwner_.resize(static_cast<std::size_t>(Mix_AllocateChannels(more)), 0);
        ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (ch < 0) {
        Log::Warning(std::string("Sound ") + clip.name() + " not played: " + Mix_GetError());
        return false;
    }
    Mix_Volume(ch, ToMixVolume(volume));
    channelOwner_[static_cast<std::size_t>(ch)] = voice;
    voices_[voice] = Voice{ch, SDL_GetTicks64(), 0, clip.length(), loop, false};
    return true;
}

void SdlMixerBackend::Stop(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return timed_.Stop(voice);
    if (Owns(voice, it->second)) {
        Mix_HaltChannel(it->second.channel);
        // Freeing the slot keeps it from naming a voice that is about to be erased.
        channelOwner_[static_cast<std::size_t>(it->second.channel)] = 0;
    }
    voices_.erase(it);
}

void SdlMixerBackend::Pause(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return timed_.Pause(voice);
    Voice& v = it->second;
    if (v.paused || !Owns(voice, v)) return;
    Mix_Pause(v.channel);
    v.paused = true;
    v.pausedTicks = SDL_GetTicks64();
}

void SdlMixerBackend::Resume(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return timed_.Resume(voice);
    Voice& v = it->second;
    if (!v.paused || !Owns(voice, v)) return;
    Mix_Resume(v.channel);
    // Leaves the paused time out of the position, just as the timed backend does.
    v.startTicks += SDL_GetTicks64() - v.pausedTicks;
    v.paused = false;
}

void SdlMixerBackend::SetVolume(VoiceId voice, float volume) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return timed_.SetVolume(voice, volume);
    if (Owns(voice, it->second)) Mix_Volume(it->second.channel, ToMixVolume(volume));
}

void SdlMixerBackend::SetLoop(VoiceId voice, bool loop) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return timed_.SetLoop(voice, loop);
    Voice& v = it->second;
    if (v.loop && !loop && Owns(voice, v) && v.length > 0.f) {
        // The mixer cannot change a channel's loop count; end it where this pass ends instead.
        const auto lengthMs = static_cast<std::uint64_t>(v.length * 1000.f);
        const std::uint64_t now = v.paused ? v.pausedTicks : SDL_GetTicks64();
        // With a 2000 ms clip 5000 ms after its start, the voice is 1000 ms into a pass, so the
        // channel expires after another 1000 ms. A clip shorter than 1 ms has lengthMs 0, which
        // must not be divided by.
        const std::uint64_t into = lengthMs ? (now - v.startTicks) % lengthMs : 0;
        Mix_ExpireChannel(v.channel, static_cast<int>(std::max<std::uint64_t>(lengthMs - into, 1)));
        v.loop = false;
    }
    // Switching looping on takes effect at the next Play.
}

bool SdlMixerBackend::IsPlaying(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return timed_.IsPlaying(voice);
    const Voice& v = it->second;
    // Mix_Playing also counts paused channels, hence the separate test.
    return !v.paused && Owns(voice, v) && Mix_Playing(v.channel) != 0;
}

float SdlMixerBackend::Position(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return timed_.Position(voice);
    const Voice& v = it->second;
    if (v.length <= 0.f) return 0.f;
    const std::uint64_t now = v.paused ? v.pausedTicks : SDL_GetTicks64();
    return std::fmod(static_cast<float>(now - v.startTicks) / 1000.f, v.length);
}

void SdlMixerBackend::Update() {
    for (auto it = voices_.begin(); it != voices_.end();) {
        const Voice& v = it->second;
        // Paused voices stay so that they can be resumed. The others go once their channel falls
        // silent or belongs to another voice.
        if (!v.paused && !(Owns(it->first, v) && Mix_Playing(v.channel)))
            it = voices_.erase(it);
        else
            ++it;
    }
    timed_.Update();
}

}  // namespace eng
