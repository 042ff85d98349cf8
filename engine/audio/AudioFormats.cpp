/*
 * Works out format, channels, rate and length of WAVE and Ogg sounds from their headers, without
 * decoding any audio. The file reader loads all bytes and picks a parser by the leading tag. The
 * WAVE parser walks chunks until it reaches the data; the Ogg parser walks pages to the end,
 * because the length stands in the last one. Both check sizes before reading, as the small byte
 * helpers do no bounds checks.
 */
#include "engine/audio/AudioFormats.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace eng {
namespace {

// Assembles little-endian values byte by byte, so neither the machine's byte order nor alignment
// matters. The bytes 44 AC in hex give 0xAC44, which is 44100.
std::uint32_t U16(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8);
}
std::uint32_t U32(const std::uint8_t* p) {
    return U16(p) | (U16(p + 2) << 16);
}
std::uint64_t U64(const std::uint8_t* p) {
    return static_cast<std::uint64_t>(U32(p)) | (static_cast<std::uint64_t>(U32(p + 4)) << 32);
}
// Compares as many bytes as the tag has, so the caller must know that many are present.
bool Tag(const std::uint8_t* p, const char* tag) {
    return std::memcmp(p, tag, std::strlen(tag)) == 0;
}

// Well above any real rate (768 kHz) and channel count; larger header values are damage, and a
// rate of 2^31 or more would turn negative as an int.
constexpr std::uint32_t kMaxSampleRate = 1000000;
// This bound matters for WAVE, whose channel field has 16 bits; the Ogg headers store the count in
// one byte.
constexpr std::uint32_t kMaxChannels = 255;

bool SaneFormat(std::uint32_t channels, std::uint32_t rate) {
    return channels >= 1 && channels <= kMaxChannels && rate >= 1 && rate <= kMaxSampleRate;
}

}  // namespace

bool ReadWavInfo(std::span<const std::uint8_t> b, AudioFileInfo& out, std::string& error) {
    if (b.size() < 12 || !Tag(b.data(), "RIFF") || !Tag(b.data() + 8, "WAVE")) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    bool haveFormat = false;
    std::uint32_t channels = 0, rate = 0, blockAlign = 0, format = 0;
    std::size_t pos = 12;
    while (pos + 8 <= b.size()) {
        const std::uint8_t* chunk = b.data() + pos;
        // Held in 64 bits so that adding the position and padding below cannot wrap, even where
        // size_t has 32 bits.
        const std::uint64_t size = U32(chunk + 4);
        const std::size_t body = pos + 8;
        const std::size_t available = b.size() - body;
        if (Tag(chunk, "fmt ")) {
            // Both tests are needed: the chunk must claim the 16 bytes read below, and the file
            // must really contain them.
            if (size < 16 || available < 16) {
                error = "WAVE format chunk too short";
                return false;
            }
            format = U16(b.data() + body);
            channels = U16(b.data() + body + 2);
            rate = U32(b.data() + body + 4);
            blockAlign = U16(b.data() + body + 12);
            haveFormat = true;
        } else if (Tag(chunk, "data")) {
            // The frame count is the data size divided by the block size, which is known only once
            // the format chunk has been read.
            if (!haveFormat) {
                error = "WAVE data before its format chunk";
                return false;
            }
            if (channels == 0 || rate == 0 || blockAlign == 0) {
                error = "WAVE format with no channels, rate or block size";
                return false;
            }
            if (!SaneFormat(channels, rate)) {
                error = "WAVE format with " + std::to_string(channels) + " channels at " +
                        std::to_string(rate) + " Hz is not a real sound";
                return false;
            }
            // 1 is integer PCM, 3 is floating-point PCM and 0xFFFE marks the extensible header.
            if (format != 1 && format != 3 && format != 0xFFFE) {
                error = "WAVE encoding " + std::to_string(format) + " is not PCM";
                return false;
            }
            // The header may claim more data than the file holds, so only bytes present are
            // counted. With a claimed size of 1000, 400 bytes left and 4-byte blocks, the result
            // is 100 frames.
            const std::uint64_t bytes = size < available ? size : available;
            out.format = "wav";
            out.channels = static_cast<int>(channels);
            out.sampleRate = static_cast<int>(rate);
            out.frames = static_cast<std::int64_t>(bytes / blockAlign);
            out.lengthSeconds = static_cast<double>(out.frames) / rate;
            return true;
        }
        // Chunks are padded to an even size.
        const std::uint64_t next = static_cast<std::uint64_t>(body) + size + (size & 1u);
        // A chunk reaching past the end leaves nothing to search, so the loop stops and the
        // missing chunk is reported. Otherwise a 5-byte chunk whose body starts at 20 leads on to
        // 26, padding included.
        if (next > b.size()) break;
        pos = static_cast<std::size_t>(next);
    }
    error = haveFormat ? "WAVE file without a data chunk" : "WAVE file without a format chunk";
    return false;
}

// The length comes from the granule position, a running sample count stored in each page header;
// the last valid one of the stream is its total. The output is filled in from the first page
// onwards, so it is meaningful only when the call returns true.
bool ReadOggInfo(std::span<const std::uint8_t> b, AudioFileInfo& out, std::string& error) {
    std::size_t pos = 0;
    bool first = true;
    std::uint32_t serial = 0;
    std::int64_t lastGranule = -1;
    std::uint32_t preSkip = 0;
    // A page has 27 fixed header bytes, then a table of segment sizes, then the body; the sizes
    // add up to the body length.
    while (pos + 27 <= b.size()) {
        const std::uint8_t* page = b.data() + pos;
        if (!Tag(page, "OggS")) {
            if (first) {
                error = "not an Ogg file";
                return false;
            }
            break;  // trailing bytes after the last page
        }
        const std::size_t segments = page[26];
        if (pos + 27 + segments > b.size()) break;
        std::size_t bodySize = 0;
        for (std::size_t i = 0; i < segments; ++i) bodySize += page[27 + i];
        const std::size_t body = pos + 27 + segments;
        if (body + bodySize > b.size()) break;  // a cut-off last page does not count
        const std::uint32_t pageSerial = U32(page + 14);
        const auto granule = static_cast<std::int64_t>(U64(page + 6));
        // The first page names the codec and fixes the serial number to follow. Its minimum sizes,
        // 16 and 19 bytes, cover every header field read here.
        if (first) {
            serial = pageSerial;
            const std::uint8_t* h = b.data() + body;
            std::uint32_t channels = 0, rate = 0;
            if (bodySize >= 16 && h[0] == 1 && Tag(h + 1, "vorbis")) {
                out.format = "vorbis";
                channels = h[11];
                rate = U32(h + 12);
            } else if (bodySize >= 19 && Tag(h, "OpusHead")) {
                out.format = "opus";
                channels = h[9];
                preSkip = U16(h + 10);
                rate = 48000;  // Opus positions always count 48 kHz samples
            } else {
                error = "Ogg stream is neither Vorbis nor Opus";
                return false;
            }
            if (!SaneFormat(channels, rate)) {
                error = "Ogg stream with " + std::to_string(channels) + " channels at " +
                        std::to_string(rate) + " Hz is not a real sound";
                return false;
            }
            out.channels = static_cast<int>(channels);
            out.sampleRate = static_cast<int>(rate);
            // Pages of other streams interleaved in the file are skipped by serial. A granule of
            // -1 means that no packet ends on the page, so it must not replace the last real
            // position.
            first = false;
        } else if (pageSerial == serial && granule >= 0) {
            lastGranule = granule;
        }
        pos = body + bodySize;
    }
    if (first) {
        error = "not an Ogg file";
        return false;
    }
    if (lastGranule < 0) {
        error = "Ogg stream without audio pages";
        return false;
    }
    // Opus counts its pre-skip samples in the position although they are not played. A last
    // position of 480312 with a pre-skip of 312 leaves 480000 frames, or 10 seconds; for Vorbis
    // nothing is subtracted.
    out.frames = lastGranule - static_cast<std::int64_t>(preSkip);
    if (out.frames < 0) out.frames = 0;
    out.lengthSeconds = static_cast<double>(out.frames) / out.sampleRate;
    return true;
}

bool ReadAudioFileInfo(const std::string& path, AudioFileInfo& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    std::string why;
    bool ok = false;
    // The content decides, not the file extension. Anything without the Ogg tag, even an empty
    // file, goes to the WAVE parser, which then reports that it is not a RIFF file.
    if (bytes.size() >= 4 && Tag(bytes.data(), "OggS"))
        ok = ReadOggInfo(bytes, out, why);
    else
        ok = ReadWavInfo(bytes, out, why);
    // The parser's reason is collected separately so the path can be put in front; on success the
    // caller's error string stays untouched.
    if (!ok) error = path + ": " + why;
    return ok;
}

}  // namespace eng
