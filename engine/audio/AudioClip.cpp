/*
 * Builds clips from plain numbers and fills clip fields from prefab data. The prefab reader treats
 * its JSON value as an address, loads that asset synchronously through the engine and accepts it
 * only if it is an audio clip.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>

#include "engine/assets/AssetLoader.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, float lengthSeconds, int frequency,
                                             int channels) {
    auto clip = std::make_shared<AudioClip>();
    clip->address = std::move(name);
    clip->SetInfo(lengthSeconds, frequency, channels);
    return clip;
}

void AudioClip::SetInfo(float lengthSeconds, int frequency, int channels) {
    // Out-of-range values are raised to the lowest usable ones: a length of -2 becomes 0, and a
    // frequency or channel count of 0 becomes 1.
    length_ = std::max(lengthSeconds, 0.f);
    frequency_ = std::max(frequency, 1);
    channels_ = std::max(channels, 1);
}

bool ReadField(const JsonRef& v, std::shared_ptr<AudioClip>& out, PrefabContext& ctx) {
    if (v.IsNull()) {
        out.reset();
        return true;
    }
    if (!v.IsString()) return false;
    std::string error;
    auto asset = Engine::Get().assets().LoadNow(v.String(), error);
    auto clip = std::dynamic_pointer_cast<AudioClip>(asset);
    // The cast yields null both when nothing was loaded and when the asset is of another type; an
    // empty error text is taken to mean the second.
    if (!clip) {
        Log::Warning("[Prefab] " + ctx.source() + ": audio clip " + v.String() + ": " +
                     (error.empty() ? "not an audio clip" : error));
        out.reset();
        return true;  // logged here with the reason; the field stays empty
    }
    out = std::move(clip);
    return true;
}

}  // namespace eng
