#pragma once
// Reads what a sound file says about itself (rate, channels, length) without decoding it, so a
// run without an audio device still knows how long every clip plays.
#include <cstdint>
#include <span>
#include <string>

namespace eng {

struct AudioFileInfo {
    std::string format;  // "wav", "vorbis", "opus"
    int sampleRate = 0;
    int channels = 0;
    std::int64_t frames = 0;  // samples per channel
    double lengthSeconds = 0.0;
};

// RIFF/WAVE: the fmt and data chunks (a data chunk that claims more than the file holds counts
// only what is there).
bool ReadWavInfo(std::span<const std::uint8_t> bytes, AudioFileInfo& out, std::string& error);
// Ogg Vorbis or Ogg Opus: the identification header and the last page's granule position.
bool ReadOggInfo(std::span<const std::uint8_t> bytes, AudioFileInfo& out, std::string& error);
// Either of the above, chosen by the file's content.
bool ReadAudioFileInfo(const std::string& path, AudioFileInfo& out, std::string& error);

}  // namespace eng
