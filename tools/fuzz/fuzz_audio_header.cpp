// Fuzz target of the WAV and Ogg header readers: any bytes are refused with a reason or give a
// real format (rate and channels in range, a length that is finite and not negative) that does
// not claim more frames than the bytes could hold.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/audio/AudioFormats.h"
#include "tools/fuzz/support/FuzzCheck.h"

namespace {

void CheckInfo(bool ok, const eng::AudioFileInfo& info, const std::string& error, std::size_t size) {
    if (!ok) {
        FUZZ_CHECK(!error.empty());
        return;
    }
    FUZZ_CHECK(info.sampleRate >= 1 && info.sampleRate <= 1000000);
    FUZZ_CHECK(info.channels >= 1 && info.channels <= 255);
    FUZZ_CHECK(info.frames >= 0);
    FUZZ_CHECK(std::isfinite(info.lengthSeconds) && info.lengthSeconds >= 0.0);
    if (info.format == "wav") FUZZ_CHECK(static_cast<std::uint64_t>(info.frames) <= size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    {
        eng::AudioFileInfo info;
        std::string error;
        const bool ok = eng::ReadWavInfo(bytes, info, error);
        CheckInfo(ok, info, error, size);
    }
    {
        eng::AudioFileInfo info;
        std::string error;
        const bool ok = eng::ReadOggInfo(bytes, info, error);
        CheckInfo(ok, info, error, size);
    }
    return 0;
}
