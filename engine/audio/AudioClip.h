#pragma once
// A sound the game can play: loaded from assets/audio (.wav, .ogg) by address, or made in code
// with a length (such clips play silence for that long).
#include <memory>
#include <string>

#include "engine/assets/Asset.h"

namespace eng {

class JsonRef;
class PrefabContext;

class AudioClip : public Asset {
public:
    static std::shared_ptr<AudioClip> Create(std::string name, float lengthSeconds, int frequency = 44100,
                                             int channels = 2);

    const std::string& name() const { return address; }
    float length() const { return length_; }
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    int samples() const { return static_cast<int>(static_cast<double>(length_) * frequency_); }
    void SetInfo(float lengthSeconds, int frequency, int channels);

    // The decoded sound of the backend that loaded the file; empty for clips made in code.
    std::shared_ptr<void> backendData;
    const void* backendTag = nullptr;  // which kind of backend backendData belongs to

private:
    float length_ = 0.f;
    int frequency_ = 44100;
    int channels_ = 2;
};

// Prefab form: the clip's address (loaded right away, so it must be in the catalogue).
bool ReadField(const JsonRef& v, std::shared_ptr<AudioClip>& out, PrefabContext& ctx);

}  // namespace eng
