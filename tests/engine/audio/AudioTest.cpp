/*
 * Builds WAV and Ogg data in memory and checks the header readers, sources playing on the null
 * backend, clip loading from disk and the SDL mixer backend. The Put helpers append little-endian
 * fields to a growing buffer, and MakeWav and OggPage compose them into whole files. MakeWav
 * output is parsed directly, or written to a temporary folder for the asset loader and the mixer.
 * Tests on the null backend count frames of 1/30 s and so are exact, while the mixer test has to
 * wait on the wall clock.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/AssetLoader.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioFormats.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "tests/support/EngineFixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The length comes from strlen, so the terminating zero is not written and a four-letter tag takes
// exactly four bytes.
void Put(Bytes& b, const char* tag) {
    b.insert(b.end(), tag, tag + std::strlen(tag));
}
// Keeps the low 16 bits and writes the low byte first: 0x1234 becomes 34 12. The wider parameter
// lets callers pass 32-bit fields without a cast.
void Put16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xffff);
    Put16(b, v >> 16);
}
void Put64(Bytes& b, std::uint64_t v) {
    Put32(b, static_cast<std::uint32_t>(v));
    Put32(b, static_cast<std::uint32_t>(v >> 32));
}

// The test cases fill this by position, so reordering or inserting a field silently changes what
// they mean.
struct WavFormat {
    std::uint32_t rate = 44100;
    std::uint32_t channels = 2;
    std::uint32_t bits = 16;
    std::uint32_t dataBytes = 0;
    std::uint32_t claimedBytes = 0;  // 0: the real size
    bool extraChunk = false;         // an odd-sized chunk before the data
    bool dataFirst = false;
};

Bytes MakeWav(const WavFormat& s) {
    Bytes fmt, out;
    Put(fmt, "fmt ");
    // The body of a plain PCM format chunk is 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes, which the six
    // fields below must add up to.
    Put32(fmt, 16);
    Put16(fmt, 1);
    Put16(fmt, s.channels);
    Put32(fmt, s.rate);
    // Bytes per second: 44100 * 2 * 16 / 8 = 176400, so that many data bytes last one second. The
    // arithmetic is unsigned and wraps for absurd rates; a rate of 2^31 with two channels gives 0
    // here.
    Put32(fmt, s.rate * s.channels * s.bits / 8);
    Put16(fmt, s.channels * s.bits / 8);
    Put16(fmt, s.bits);
    Bytes data;
    Put(data, "data");
    // A claimed size changes only this field; the samples that follow still number dataBytes.
    Put32(data, s.claimedBytes ? s.claimedBytes : s.dataBytes);
    // Grows from the 8 header bytes already there, so the tag and size stay in front of the zeroed
    // samples.
    data.resize(data.size() + s.dataBytes, 0);
    Put(out, "RIFF");
    Put32(out, 0);  // readers must not trust this
    Put(out, "WAVE");
    if (s.dataFirst) out.insert(out.end(), data.begin(), data.end());
    out.insert(out.end(), fmt.begin(), fmt.end());
    if (s.extraChunk) {
        Put(out, "LIST");
        // The size field says 3 although 4 bytes follow, so a reader that skips only the stated
        // size lands on the padding byte instead of the next chunk.
        Put32(out, 3);
        out.insert(out.end(), {'a', 'b', 'c', 0});  // padded to even
    }
    if (!s.dataFirst) out.insert(out.end(), data.begin(), data.end());
    return out;
}

// An Ogg page holding one packet (at most 255 bytes).
void OggPage(Bytes& b, std::uint32_t serial, std::int64_t granule, const Bytes& packet) {
    Put(b, "OggS");
    b.push_back(0);
    b.push_back(0);
    // A granule of -1 goes out as eight 0xff bytes, the Ogg mark for a page on which no packet
    // ends.
    Put64(b, static_cast<std::uint64_t>(granule));
    Put32(b, serial);
    // The page sequence number and the checksum are left at zero, so these pages suit only a
    // reader that checks neither.
    Put32(b, 0);
    Put32(b, 0);
    // A single segment, whose length must fit the one byte written next.
    b.push_back(1);
    b.push_back(static_cast<std::uint8_t>(packet.size()));
    b.insert(b.end(), packet.begin(), packet.end());
}

Bytes VorbisId(std::uint32_t channels, std::uint32_t rate) {
    // Braces make this one byte of value 1, the packet type; parentheses would make a single zero
    // byte.
    Bytes p{1};
    Put(p, "vorbis");
    Put32(p, 0);
    p.push_back(static_cast<std::uint8_t>(channels));
    Put32(p, rate);
    // The fields so far take 1 + 6 + 4 + 1 + 4 = 16 bytes; zeros fill the header up to its full
    // 30.
    p.resize(30, 0);
    return p;
}

Bytes OpusHead(std::uint32_t channels, std::uint32_t preSkip) {
    Bytes p;
    Put(p, "OpusHead");
    p.push_back(1);
    p.push_back(static_cast<std::uint8_t>(channels));
    Put16(p, preSkip);
    Put32(p, 48000);
    Put16(p, 0);
    p.push_back(0);
    return p;
}

TEST(AudioFormatsTest, LengthsFromWavHeaders) {
    struct Case {
        const char* what;
        WavFormat format;
        double seconds;  // < 0: must be refused
        const char* error;
    };
    // The expected length is data bytes over bytes per second: 4000 / (8000 * 1 * 1) = 0.5 for the
    // 8-bit case. With the oversized claim only the 22050 bytes present count, 22050 / (22050 * 2)
    // = 0.5.
    const Case cases[] = {
        {"16-bit stereo", {44100, 2, 16, 176400, 0, false, false}, 1.0, ""},
        {"8-bit mono with a padded chunk first", {8000, 1, 8, 4000, 0, true, false}, 0.5, ""},
        {"data size larger than the file", {22050, 1, 16, 22050, 0x7fffffff, false, false}, 0.5, ""},
        {"data before its format", {44100, 2, 16, 100, 0, false, true}, -1, "data before its format"},
        {"no channels", {44100, 0, 16, 100, 0, false, false}, -1, "no channels"},
        {"rate of 2^31 (negative as an int)",
         {0x80000000u, 2, 16, 100, 0, false, false},
         -1,
         "not a real sound"},
        {"rate of 2^32 - 1", {0xffffffffu, 1, 16, 100, 0, false, false}, -1, "not a real sound"},
        {"768 kHz is still a sound", {768000, 2, 16, 768000 * 4, 0, false, false}, 1.0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::AudioFileInfo info;
        std::string error;
        const Bytes bytes = MakeWav(c.format);
        const bool ok = eng::ReadWavInfo(bytes, info, error);
        if (c.seconds < 0) {
            EXPECT_FALSE(ok);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        } else {
            ASSERT_TRUE(ok) << error;
            EXPECT_NEAR(info.lengthSeconds, c.seconds, 1e-9);
            EXPECT_EQ(info.sampleRate, static_cast<int>(c.format.rate));
        }
    }
    eng::AudioFileInfo info;
    std::string error;
    const Bytes whole = MakeWav({});
    // 12 bytes of file header and 8 of chunk header make 20, so none of the format's 16 bytes
    // remain.
    const Bytes truncated(whole.begin(), whole.begin() + 20);  // ends inside the format chunk
    EXPECT_FALSE(eng::ReadWavInfo(truncated, info, error));
    EXPECT_NE(error.find("format chunk too short"), std::string::npos) << error;
    EXPECT_FALSE(eng::ReadWavInfo(Bytes{'O', 'g', 'g', 'S'}, info, error));
}

TEST(AudioFormatsTest, LengthsFromOggStreams) {
    Bytes vorbis;
    OggPage(vorbis, 7, 0, VorbisId(2, 44100));
    OggPage(vorbis, 7, 44100, Bytes(20, 0));
    OggPage(vorbis, 9, 999999, Bytes(20, 0));  // another stream's page does not count
    OggPage(vorbis, 7, -1, Bytes(20, 0));      // no packet ends here
    // The last usable page of the first stream sets the length: 110250 / 44100 = 2.5 s.
    OggPage(vorbis, 7, 110250, Bytes(20, 0));
    eng::AudioFileInfo info;
    std::string error;
    ASSERT_TRUE(eng::ReadOggInfo(vorbis, info, error)) << error;
    EXPECT_EQ(info.format, "vorbis");
    EXPECT_EQ(info.channels, 2);
    EXPECT_NEAR(info.lengthSeconds, 2.5, 1e-9);

    Bytes cut = vorbis;
    cut.resize(cut.size() - 5);  // a cut-off last page is ignored
    // The last intact page is now the one with granule -1, which has to be passed over as well,
    // leaving 44100 / 44100 = 1 s.
    ASSERT_TRUE(eng::ReadOggInfo(cut, info, error));
    EXPECT_NEAR(info.lengthSeconds, 1.0, 1e-9);

    Bytes huge;
    OggPage(huge, 7, 0, VorbisId(2, 0x80000000u));
    OggPage(huge, 7, 44100, Bytes(20, 0));
    EXPECT_FALSE(eng::ReadOggInfo(huge, info, error));
    EXPECT_NE(error.find("not a real sound"), std::string::npos) << error;

    Bytes opus;
    OggPage(opus, 1, 0, OpusHead(1, 312));
    // Opus granules count 48 kHz samples including the pre-skip, so 48312 - 312 = 48000 samples
    // make one second.
    OggPage(opus, 1, 48000 + 312, Bytes(10, 0));
    ASSERT_TRUE(eng::ReadOggInfo(opus, info, error)) << error;
    EXPECT_EQ(info.format, "opus");
    EXPECT_NEAR(info.lengthSeconds, 1.0, 1e-9) << "pre-skip is not played";

    Bytes other;
    OggPage(other, 1, 0, Bytes(30, 'x'));
    EXPECT_FALSE(eng::ReadOggInfo(other, info, error));
    EXPECT_NE(error.find("neither Vorbis nor Opus"), std::string::npos);
}

class AudioTest : public testing_support::EngineTest {
protected:
    eng::AudioSource* MakeSource() {
        auto* s = eng::GameObject::Create("Speaker")->AddComponent<eng::AudioSource>();
        // Playback then begins at the test's own Play call, which is where the frame counts start.
        s->playOnAwake = false;
        return s;
    }
};

TEST_F(AudioTest, HeadlessEnginePlaysThroughTheNullBackend) {
    EXPECT_EQ(eng::AudioSystem::Get().backend().name(), "null");
}

TEST_F(AudioTest, ClipEndsAfterItsLengthOfGameTime) {
    struct Case {
        float timeScale;
        int framesToEnd;  // 1-second clip at 30 frames per second
    };
    // A frame advances game time by timeScale / 30 s, so a one-second clip lasts 30 / timeScale
    // frames: 15 at double speed, 60 at half.
    for (const Case c : {Case{1.f, 30}, Case{2.f, 15}, Case{0.5f, 60}}) {
        SCOPED_TRACE("time scale " + std::to_string(c.timeScale));
        eng::Time::SetTimeScale(c.timeScale);
        eng::AudioSource* src = MakeSource();
        src->clip = eng::AudioClip::Create("beep", 1.f);
        src->Play();
        EXPECT_TRUE(src->isPlaying());
        // One frame short of the end the position is 29/30, 14/15 or 59/60 s, all above the 0.9
        // checked below.
        Frames(c.framesToEnd - 1);
        EXPECT_TRUE(src->isPlaying());
        EXPECT_GT(src->time(), 0.9f);
        Frames(1);
        EXPECT_FALSE(src->isPlaying());
        eng::Destroy(src->gameObject());
    }
    // Lets the last deferred Destroy take effect before the voices are counted.
    Frames(1);
    EXPECT_EQ(eng::AudioSystem::Get().backend().voiceCount(), 0u) << "ended voices are forgotten";
}

TEST_F(AudioTest, LoopingSourceStaysOnUntilToldOtherwise) {
    eng::AudioSource* src = MakeSource();
    src->clip = eng::AudioClip::Create("music", 0.5f);
    src->SetLoop(true);
    src->Play();
    Frames(300);  // twenty passes
    EXPECT_TRUE(src->isPlaying());

    // Switching the loop off lets the current pass end where it would have.
    Frames(5);  // 1/6 s into a pass: 1/3 s (10 frames) of it left
    src->SetLoop(false);
    Frames(9);
    EXPECT_TRUE(src->isPlaying());
    Frames(1);
    EXPECT_FALSE(src->isPlaying());

    src->SetLoop(true);
    src->Play();
    // 20 frames are 2/3 s, longer than one 0.5 s pass, so the source is certainly looping when
    // Stop cuts it off.
    Frames(20);
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioTest, OneShotsOverlapAndStopWithTheObject) {
    eng::AudioSource* src = MakeSource();
    src->PlayOneShot(eng::AudioClip::Create("hit", 0.2f));
    src->PlayOneShot(eng::AudioClip::Create("long", 1.f), 0.5f);
    Frames(9);  // 0.3 s: the short one is over, the long one not
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(eng::AudioSystem::Get().backend().voiceCount(), 1u);
    // Deactivation silences the source at once; no frame runs before the checks.
    src->gameObject()->SetActive(false);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(eng::AudioSystem::Get().backend().voiceCount(), 0u);

    // A source without a clip says so instead of failing silently.
    src->gameObject()->SetActive(true);
    // PlayOneShot was handed its clips directly and left the source's own clip unset, so Play has
    // nothing to start.
    src->Play();
    EXPECT_TRUE(log_->Contains(eng::LogLevel::Warning, "AudioSource on Speaker has no clip to play"));
}

TEST_F(AudioTest, ClipsLoadFromTheAudioFolder) {
    testing_support::TempDir assets;
    const Bytes wav = MakeWav({44100, 1, 16, 44100, 0, false, false});  // half a second
    testing_support::WriteFile(assets.path(), "audio/coin.wav", std::string(wav.begin(), wav.end()));
    testing_support::WriteFile(assets.path(), "audio/broken.wav", "not a sound");
    testing_support::WriteFile(assets.path(), "prefabs/Jukebox.json", R"({"name": "Jukebox",
        "components": [{"type": "AudioSource", "clip": "coin", "loop": true, "volume": 0.4}]})");
    // Starts the engine on the folder only after the files are in place; the names used below
    // leave out folder and extension.
    StartEngine(assets.path());

    auto coin = engine().assets().LoadAsset<eng::AudioClip>("coin");
    auto broken = engine().assets().LoadAsset<eng::AudioClip>("broken");
    auto box = engine().assets().Instantiate("Jukebox");
    Frames(2);
    ASSERT_TRUE(coin.Succeeded()) << coin.Error();
    EXPECT_FLOAT_EQ(coin.Result()->length(), 0.5f);
    EXPECT_EQ(coin.Result()->name(), "coin");
    EXPECT_FALSE(broken.Succeeded());
    EXPECT_NE(broken.Error().find("not a RIFF/WAVE file"), std::string::npos) << broken.Error();

    ASSERT_TRUE(box.Succeeded()) << box.Error();
    auto* src = box.Result()->GetComponent<eng::AudioSource>();
    // The prefab's clip name resolves to the same clip that the direct load returned, not to a
    // second copy.
    EXPECT_EQ(src->clip, coin.Result());
    EXPECT_TRUE(src->loop());
    EXPECT_FLOAT_EQ(src->volume(), 0.4f);
    EXPECT_TRUE(src->isPlaying()) << "plays on awake";
}

TEST(SdlMixerBackendTest, PlaysAndStopsOnTheDummyDevice) {
    std::string error;
    auto backend = eng::SdlMixerBackend::Create(error);
    // A machine without an audio device skips the test instead of failing it.
    if (!backend) GTEST_SKIP() << "no audio device here: " << error;
    testing_support::TempDir dir;
    const Bytes wav = MakeWav({22050, 1, 16, 4410, 0, false, false});  // 0.1 s
    testing_support::WriteFile(dir.path(), "blip.wav", std::string(wav.begin(), wav.end()));

    auto clip = backend->LoadClip(dir.path() + "/blip.wav", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_NEAR(clip->length(), 0.1f, 0.01f);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_FALSE(backend->LoadClip(dir.path() + "/missing.wav", error));

    // Looping keeps this voice from ending by itself, so only Stop can explain the change below.
    ASSERT_TRUE(backend->Play(1, *clip, 1.f, true));
    EXPECT_TRUE(backend->IsPlaying(1));
    backend->Stop(1);
    EXPECT_FALSE(backend->IsPlaying(1));

    ASSERT_TRUE(backend->Play(2, *clip, 1.f, false));
    // The clip lasts 0.1 s; the deadline only keeps a stuck device from hanging the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (backend->IsPlaying(2) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(backend->IsPlaying(2)) << "a clip ends by itself";
    // Gives the backend a chance to drop the ended voice before the count is read.
    backend->Update();
    EXPECT_EQ(backend->voiceCount(), 0u);
}

}  // namespace
