/*
 * Pins down, byte by byte, a variable-length binary format that a buffering writer produces and a
 * reader consumes, and how both fail. Init binds an in-memory stream, values pile up in the
 * writer's buffer, and Flush sends out what is left. Values carry no type marks, so reads must
 * follow the order of the writes. Failures come as an exception holding an error code, which
 * ErrorOf turns into a value to compare. The last test restores an object through the snapshot
 * classes, whose bytes look the same.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "game/data/FastBinnayException.h"
#include "game/data/FastBinnayReader.h"
#include "game/data/FastBinnayWriter.h"
#include "game/data/IRollbackAble.h"
#include "game/data/SnapshotReader.h"
#include "game/data/SnapshotWriter.h"

namespace {

using game::FastBinnayError;
using game::FastBinnayException;
using game::FastBinnayReader;
using game::FastBinnayWriter;
using Bytes = std::vector<unsigned char>;

// Copies by iterator range, so a zero byte in the middle of the data does not end the string.
std::string Str(const Bytes& b) {
    return std::string(b.begin(), b.end());
}
Bytes ToBytes(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// Gives back exactly the bytes that `write` produced on a fresh writer. The Flush has to come
// before out.str(), because small writes stay in the buffer until then.
template <class F>
Bytes Written(F&& write) {
    std::ostringstream out;
    FastBinnayWriter w;
    w.Init(out);
    write(w);
    w.Flush();
    return ToBytes(out.str());
}

// Only FastBinnayException is caught; other exceptions pass through to gtest. If nothing is
// thrown, the failure is recorded first, so the NoStream returned as a filler cannot make a test
// that expects NoStream pass.
FastBinnayError ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const FastBinnayException& e) {
        return e.error();
    }
    ADD_FAILURE() << "no error raised";
    return FastBinnayError::NoStream;
}

// Hands out at most three bytes per read, as a pipe or a socket may.
class DribbleBuf : public std::streambuf {
public:
    explicit DribbleBuf(std::string data) : data_(std::move(data)) {}

protected:
    // With 7 bytes left, large requests get 3, 3, 1 and then 0, which marks the end. Only the bulk
    // read is overridden; single-character reads would meet the base class's underflow, which
    // reports end of file.
    std::streamsize xsgetn(char* s, std::streamsize n) override {
        const std::streamsize k =
            std::min<std::streamsize>({n, 3, static_cast<std::streamsize>(data_.size() - pos_)});
        data_.copy(s, static_cast<std::size_t>(k), pos_);
        pos_ += static_cast<std::size_t>(k);
        return k;
    }

private:
    std::string data_;
    std::size_t pos_ = 0;
};

TEST(FastBinnayTest, EncodingsOfEachValue) {
    // Signed values are zigzagged, then cut into 7-bit groups, lowest first, with the top bit set
    // on all but the last byte: 64 becomes 128, written 80 01. A 32-bit unsigned value is rotated
    // left by one bit, so 5 gives 10 and 2^31 wraps round to 1. The 64-bit unsigned value and the
    // text length go out unchanged: 300 is 0x2C plus 2 times 128, hence AC 02. A bool is written
    // like the int 0 or 1.
    const struct {
        const char* name;
        std::function<void(FastBinnayWriter&)> write;
        Bytes bytes;
    } cases[] = {
        {"int 0", [](auto& w) { w.Write(std::int32_t{0}); }, {0x00}},
        {"int -1", [](auto& w) { w.Write(std::int32_t{-1}); }, {0x01}},
        {"int 1", [](auto& w) { w.Write(std::int32_t{1}); }, {0x02}},
        {"int 63", [](auto& w) { w.Write(std::int32_t{63}); }, {0x7E}},
        {"int 64", [](auto& w) { w.Write(std::int32_t{64}); }, {0x80, 0x01}},
        {"int min", [](auto& w) { w.Write(INT32_MIN); }, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
        {"int max", [](auto& w) { w.Write(INT32_MAX); }, {0xFE, 0xFF, 0xFF, 0xFF, 0x0F}},
        {"uint 5", [](auto& w) { w.Write(std::uint32_t{5}); }, {0x0A}},
        {"uint 2^31", [](auto& w) { w.Write(std::uint32_t{0x80000000u}); }, {0x01}},
        {"long -1", [](auto& w) { w.Write(std::int64_t{-1}); }, {0x01}},
        {"long min",
         [](auto& w) { w.Write(INT64_MIN); },
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
        {"ulong 300", [](auto& w) { w.Write(std::uint64_t{300}); }, {0xAC, 0x02}},
        {"ulong max",
         [](auto& w) { w.Write(UINT64_MAX); },
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
        {"false", [](auto& w) { w.Write(false); }, {0x00}},
        {"true", [](auto& w) { w.Write(true); }, {0x02}},
        {"empty text", [](auto& w) { w.Write(std::string()); }, {0x00}},
        {"text", [](auto& w) { w.Write("h\xC3\xA9"); }, {0x03, 'h', 0xC3, 0xA9}},
    };
    for (const auto& c : cases) EXPECT_EQ(Written(c.write), c.bytes) << c.name;
}

TEST(FastBinnayTest, ValuesComeBackAcrossManyBufferRefills) {
    // Enough values to cross the 256-byte buffer many times, read through short reads too.
    std::vector<std::int32_t> ints;
    std::vector<std::uint32_t> uints;
    std::vector<std::int64_t> longs;
    std::vector<std::uint64_t> ulongs;
    std::vector<std::string> texts;
    // A fixed nonzero seed gives the same xorshift sequence on each run. Shifting the 64-bit
    // values by up to 63 bits yields both short and long encodings.
    std::uint64_t x = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 600; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        ints.push_back(static_cast<std::int32_t>(x >> (i % 32)));
        uints.push_back(static_cast<std::uint32_t>(x >> (i % 33)));  // the upper half too
        longs.push_back(static_cast<std::int64_t>(x) >> (i % 64));
        ulongs.push_back(x >> (i % 64));
        texts.push_back(std::string(static_cast<std::size_t>(i % 257), static_cast<char>('a' + i % 26)));
    }
    texts[7] = std::string(256, 'z');  // the largest text that fits the buffer

    std::ostringstream out;
    FastBinnayWriter w;
    w.Init(out);
    for (int i = 0; i < 600; ++i) {
        w.Write(ints[i]);
        w.Write(uints[i]);
        w.Write(longs[i]);
        w.Write(ulongs[i]);
        w.Write(texts[i]);
        w.Write(i % 3 == 0);
    }
    w.Flush();
    const std::string data = out.str();
    EXPECT_EQ(w.position(), static_cast<std::int64_t>(data.size()));

    std::istringstream whole(data);
    DribbleBuf dribble(data);
    std::istream dribbling(&dribble);
    for (std::istream* in : {static_cast<std::istream*>(&whole), &dribbling}) {
        FastBinnayReader r;
        r.Init(*in);
        for (int i = 0; i < 600; ++i) {
            // ASSERT rather than EXPECT: after one wrong value the reader may be out of step, and
            // later comparisons would mean nothing.
            ASSERT_EQ(r.ReadInt32(), ints[i]) << i;
            ASSERT_EQ(r.ReadUInt32(), uints[i]) << i;
            ASSERT_EQ(r.ReadInt64(), longs[i]) << i;
            ASSERT_EQ(r.ReadUInt64(), ulongs[i]) << i;
            ASSERT_EQ(r.ReadString(), texts[i]) << i;
            ASSERT_EQ(r.ReadBoolean(), i % 3 == 0) << i;
        }
        EXPECT_EQ(r.position(), static_cast<std::int64_t>(data.size()));
        EXPECT_EQ(ErrorOf([&] { r.ReadInt32(); }), FastBinnayError::EndOfStream);
    }
}

TEST(FastBinnayTest, ReaderRejectsTruncatedAndHostileData) {
    // Nine bytes of seven one bits each make 63 bits, so a tenth byte has room for a single bit.
    const Bytes ff9 = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    auto with = [](Bytes b, std::initializer_list<unsigned char> more) {
        b.insert(b.end(), more);
        return b;
    };
    using Read = std::function<void(FastBinnayReader&)>;
    const Read int32 = [](auto& r) { r.ReadInt32(); };
    const Read uint32 = [](auto& r) { r.ReadUInt32(); };
    const Read uint64 = [](auto& r) { r.ReadUInt64(); };
    const Read text = [](auto& r) { r.ReadString(); };
    const Read boolean = [](auto& r) { r.ReadBoolean(); };
    // A 32-bit value has room for 4 bits in its fifth byte (28 + 4), so 0x10 there is too much. A
    // signed read goes on past that point, since the run may be a negative number written as 64
    // bits; seven FF bytes are therefore EndOfStream, not Overflow. A text length is checked
    // before the bytes behind it: 257 with two bytes present is TooBigBlock, not EndOfStream.
    const struct {
        const char* name;
        Bytes bytes;
        Read read;
        FastBinnayError error;
    } cases[] = {
        {"nothing", {}, int32, FastBinnayError::EndOfStream},
        {"varint cut off", {0x80}, int32, FastBinnayError::EndOfStream},
        {"varint cut off at four", {0x80, 0x80, 0x80, 0x80}, uint32, FastBinnayError::EndOfStream},
        {"fifth byte 16", {0x80, 0x80, 0x80, 0x80, 0x10}, int32, FastBinnayError::Overflow},
        {"fifth byte continues", {0x80, 0x80, 0x80, 0x80, 0x8F, 0x00}, uint32, FastBinnayError::Overflow},
        {"long negative, unsigned read", with(ff9, {0x01}), uint32, FastBinnayError::Overflow},
        {"long negative, bad tail", with(ff9, {0x02}), int32, FastBinnayError::Overflow},
        {"long negative, cut off",
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         int32,
         FastBinnayError::EndOfStream},
        {"64-bit tenth byte 2", with(ff9, {0x02}), uint64, FastBinnayError::Overflow},
        {"64-bit tenth byte continues", with(ff9, {0x81, 0x00}), uint64, FastBinnayError::Overflow},
        {"64-bit cut off", ff9, uint64, FastBinnayError::EndOfStream},
        {"boolean 2", {0x04}, boolean, FastBinnayError::UnexpectedBoolean},
        {"boolean -1", {0x01}, boolean, FastBinnayError::UnexpectedBoolean},
        {"text cut off", {0x05, 'a', 'b'}, text, FastBinnayError::EndOfStream},
        {"text of 257 bytes", with({0x81, 0x02}, {'a', 'b'}), text, FastBinnayError::TooBigBlock},
        {"text of 4 GB", {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, text, FastBinnayError::TooBigBlock},
    };
    for (const auto& c : cases) {
        std::istringstream in(Str(c.bytes));
        FastBinnayReader r;
        r.Init(in);
        EXPECT_EQ(ErrorOf([&] { c.read(r); }), c.error) << c.name;
        EXPECT_LE(r.position(), static_cast<std::int64_t>(c.bytes.size())) << c.name;
    }

    FastBinnayReader unbound;
    EXPECT_EQ(ErrorOf([&] { unbound.ReadInt32(); }), FastBinnayError::NoStream);
    EXPECT_STREQ(FastBinnayException(FastBinnayError::Overflow).what(), "OverflowException");
    EXPECT_STREQ(FastBinnayException(FastBinnayError::TooBigBlock).what(), "too big byte block needs");
    EXPECT_STREQ(FastBinnayException(FastBinnayError::UnexpectedBoolean).what(), "Unexpected boolean value");
}

TEST(FastBinnayTest, ReaderAcceptsANegativeIntWrittenAsALong) {
    // The first ten bytes are INT64_MIN in zigzag form, all 64 bits set. The int read keeps the
    // low 32 bits, FFFFFFFF, which stand for INT32_MIN.
    std::istringstream in(Str({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x02}));
    FastBinnayReader r;
    r.Init(in);
    EXPECT_EQ(r.ReadInt32(), INT32_MIN);
    // One byte is still unread, so position counts decoded bytes, not those fetched from the
    // stream.
    EXPECT_EQ(r.position(), 10);
    EXPECT_EQ(r.ReadInt32(), 1);
}

TEST(FastBinnayTest, DamagedTextIsReadAsValidUtf8) {
    // A stray byte, a cut sequence, an encoded surrogate and an overlong form each become U+FFFD.
    std::istringstream in(Str({0x0B, 'a', 0xFF, 'b', 0xE4, 0xB8, 'c', 0xED, 0xA0, 0x80, 0xC0, 0xAF}));
    FastBinnayReader r;
    r.Init(in);
    // The length 0x0B covers the 11 bytes after it. The cut sequence E4 B8 gives one replacement,
    // but the surrogate gives three and the overlong form two, one per byte. The literal is split
    // because a hex escape would swallow a following b or c.
    EXPECT_EQ(r.ReadString(),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD"
              "c\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(FastBinnayTest, WriterBuffersRefusesLongTextsAndReportsStreamFailure) {
    std::ostringstream out;
    FastBinnayWriter w;
    w.Init(out);
    w.Write(std::int32_t{7});
    EXPECT_TRUE(out.str().empty());  // nothing before Flush
    w.Flush();
    EXPECT_EQ(out.str(), "\x0E");

    // Too long for any reader: refused whole, nothing of it written.
    EXPECT_EQ(ErrorOf([&] { w.Write(std::string(257, 'x')); }), FastBinnayError::TooBigBlock);
    w.Flush();
    EXPECT_EQ(out.str(), "\x0E");
    EXPECT_EQ(w.position(), 1);

    // A full buffer makes room by itself.
    for (int i = 0; i < 300; ++i) w.Write(std::int64_t{-1});
    // 300 one-byte values exceed the 256-byte buffer, so some must have gone out before the Flush
    // below.
    EXPECT_GT(out.str().size(), 1u);
    w.Flush();
    EXPECT_EQ(out.str(), "\x0E" + std::string(300, '\x01'));

    std::ostringstream broken;
    broken.setstate(std::ios::badbit);
    FastBinnayWriter b;
    b.Init(broken);
    // Buffering does not touch the stream, so the failure shows only at Flush.
    b.Write(true);
    EXPECT_EQ(ErrorOf([&] { b.Flush(); }), FastBinnayError::WriteFailed);

    FastBinnayWriter unbound;
    unbound.Write(true);
    EXPECT_EQ(ErrorOf([&] { unbound.Flush(); }), FastBinnayError::NoStream);
}

class Counter : public game::IRollbackAble {
public:
    std::int32_t hp = 0;
    std::uint32_t frame = 0;
    bool alive = false;
    void TakeSnapshot(game::SnapshotWriter& writer) override {
        writer.Log(game::SnapshotType::Character);
        writer.Write(hp);
        writer.Write(frame);
        writer.Write(alive);
    }
    void RollBackTo(game::SnapshotReader& reader) override {
        // Character was logged, yet Uint is expected: no tag reaches the stream, so ReadLog cannot
        // tell which one was written.
        EXPECT_EQ(reader.ReadLog(), game::SnapshotType::Uint);
        hp = reader.ReadInt();
        frame = reader.ReadUint();
        alive = reader.ReadBool();
    }
};

TEST(FastBinnayTest, SnapshotRollsBackAndLeavesTheStreamWhereItWas) {
    Counter c;
    c.hp = -40;
    c.frame = 1234;
    c.alive = true;
    std::stringstream stream;
    game::SnapshotWriter writer;
    writer.Init(stream);
    c.TakeSnapshot(writer);
    writer.Flush();
    // -40 zigzags to 79 (4F); 1234 doubles to 2468, which is 0x24 plus 19 times 128, hence A4 13.
    EXPECT_EQ(stream.str(), Str({0x4F, 0xA4, 0x13, 0x02}));  // tags are not stored

    c.hp = 5;
    c.frame = 0;
    c.alive = false;
    // hp is stored at byte 0, so getting -40 back from here shows that the reader starts at the
    // beginning. After Reset the position is 2 again.
    stream.seekg(2);
    game::SnapshotReader reader;
    reader.Init(stream);
    c.RollBackTo(reader);
    reader.Reset();
    EXPECT_EQ(c.hp, -40);
    EXPECT_EQ(c.frame, 1234u);
    EXPECT_TRUE(c.alive);
    EXPECT_EQ(stream.tellg(), std::streampos(2));
}

}  // namespace
