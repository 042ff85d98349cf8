/*
 * Decodes varints, zigzag integers, booleans and texts from a stream through one small buffer.
 * Init binds the stream, then each read asks Ensure for bytes, decodes them at _ioIndex and
 * consumes them with Skip. The unread bytes are the _available ones starting at _ioIndex, and Skip
 * moves both together with the position. Ensure fills all the free room it can, so the stream
 * itself is usually further ahead than position() says.
 */
#include "game/data/FastBinnayReader.h"

#include <cstring>
#include <istream>

#include "game/data/FastBinnayException.h"

namespace game {

namespace {

// Being noreturn, it lets a function with a result end on a failure without returning a value.
[[noreturn]] void Fail(FastBinnayError error) {
    throw FastBinnayException(error);
}

// Appends the bytes as UTF-8, each ill-formed sequence replaced by U+FFFD, so that a text read
// from a damaged stream is still valid UTF-8 for everything it is handed to afterwards.
void AppendUtf8(const unsigned char* p, int n, std::string& out) {
    static constexpr char kReplacement[] = "\xEF\xBF\xBD";
    int i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        int need = 0;
        unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            need = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2;
            // E0 followed by 80..9F would be an overlong form of a character that fits in two
            // bytes.
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F;  // no surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
        } else {
            // Continuation bytes, C0, C1 and F5 upwards cannot start a sequence, so one byte is
            // replaced and the next is tried as a fresh start.
            out += kReplacement;
            ++i;
            continue;
        }
        // k counts the accepted bytes, the lead byte included. For E2 82 41, need is 2 and the
        // loop stops at k = 2 because 41 is no continuation byte; one U+FFFD stands for E2 82, and
        // 41 is then read as "A".
        int k = 1;
        for (; k <= need && i + k < n; ++k) {
            const unsigned char c = p[i + k];
            const unsigned char l = k == 1 ? lo : 0x80;
            const unsigned char h = k == 1 ? hi : 0xBF;
            if (c < l || c > h) break;
        }
        if (k == need + 1) {
            out.append(reinterpret_cast<const char*>(p + i), static_cast<std::size_t>(need + 1));
            i += need + 1;
        } else {
            // The longest valid start is one replacement character.
            out += kReplacement;
            i += k;
        }
    }
}

}  // namespace

void FastBinnayReader::Init(std::istream& stream) {
    _source = &stream;
    _ioIndex = 0;
    _available = 0;
    _position = 0;
}

// Bytes read ahead are dropped with the binding, while position() keeps its last value until the
// next Init.
void FastBinnayReader::clear() {
    _source = nullptr;
    _ioIndex = 0;
    _available = 0;
}

void FastBinnayReader::Ensure(int count, bool strict) {
    if (count > kBufferSize) Fail(FastBinnayError::TooBigBlock);
    if (count <= _available) return;
    if (!_source) {
        if (strict) Fail(FastBinnayError::NoStream);
        return;
    }
    // Unread bytes move to the front only when the request would run past the end of the buffer.
    // With _ioIndex 250, 6 bytes available and 10 wanted, the 6 are moved and 250 places become
    // free behind them.
    if (_ioIndex + count > kBufferSize) {
        std::memmove(_ioBuffer, _ioBuffer + _ioIndex, static_cast<std::size_t>(_available));
        _ioIndex = 0;
    }
    // Reading from the stream buffer directly leaves the stream's own eof and fail flags
    // untouched; a short read shows only in _available.
    std::streambuf* buf = _source->rdbuf();
    while (buf && _available < count) {
        const int writePos = _ioIndex + _available;
        const int canRead = kBufferSize - writePos;
        if (canRead <= 0) break;
        const std::streamsize got = buf->sgetn(reinterpret_cast<char*>(_ioBuffer + writePos), canRead);
        if (got <= 0) break;
        _available += static_cast<int>(got);
    }
    if (strict && _available < count) Fail(FastBinnayError::EndOfStream);
}

void FastBinnayReader::Skip(int count) {
    _ioIndex += count;
    _available -= count;
    _position += count;
}

int FastBinnayReader::TryReadUInt32VariantWithoutMoving(bool trimNegative, std::uint32_t& value) {
    // Ten bytes is the longest varint, but a shorter one may end the data, so this is not strict
    // and each further byte is checked against _available below.
    if (_available < 10) Ensure(10, false);
    if (_available == 0) Fail(_source ? FastBinnayError::EndOfStream : FastBinnayError::NoStream);

    const unsigned char* p = _ioBuffer + _ioIndex;
    // Each byte gives seven bits and its top bit says that more follow: AC 02 is 0x2C + (2 << 7) =
    // 300, length 2.
    value = p[0] & 0x7Fu;
    if (!(p[0] & 0x80)) return 1;
    for (int i = 1; i < 4; ++i) {
        if (i >= _available) Fail(FastBinnayError::EndOfStream);
        value |= static_cast<std::uint32_t>(p[i] & 0x7F) << (7 * i);
        if (!(p[i] & 0x80)) return i + 1;
    }
    if (4 >= _available) Fail(FastBinnayError::EndOfStream);
    const unsigned char fifth = p[4];
    value |= static_cast<std::uint32_t>(fifth) << 28;  // only the low four bits fit
    if ((fifth & 0xF0) == 0) return 5;

    // A negative 32-bit value written as a 64-bit varint: FF FF FF FF 01 follow.
    if (trimNegative && (fifth & 0xF0) == 0xF0) {
        static constexpr unsigned char kTail[5] = {0xFF, 0xFF, 0xFF, 0xFF, 0x01};
        for (int i = 0; i < 5; ++i) {
            if (5 + i >= _available) Fail(FastBinnayError::EndOfStream);
            if (p[5 + i] != kTail[i]) Fail(FastBinnayError::Overflow);
        }
        return 10;
    }
    Fail(FastBinnayError::Overflow);
}

std::uint32_t FastBinnayReader::ReadUInt32Variant(bool trimNegative) {
    std::uint32_t value = 0;
    const int read = TryReadUInt32VariantWithoutMoving(trimNegative, value);
    Skip(read);
    return value;
}

std::uint64_t FastBinnayReader::ReadUInt64Variant() {
    if (_available < 10) Ensure(10, false);
    if (_available == 0) Fail(_source ? FastBinnayError::EndOfStream : FastBinnayError::NoStream);

    const unsigned char* p = _ioBuffer + _ioIndex;
    std::uint64_t value = 0;
    for (int i = 0; i < 10; ++i) {
        if (i >= _available) Fail(FastBinnayError::EndOfStream);
        const unsigned char b = p[i];
        // Nine bytes fill 63 bits, so the tenth may only be 0 or 1.
        if (i == 9 && (b & 0xFE) != 0) Fail(FastBinnayError::Overflow);
        value |= static_cast<std::uint64_t>(b & 0x7F) << (7 * i);
        if (!(b & 0x80)) {
            Skip(i + 1);
            return value;
        }
    }
    Fail(FastBinnayError::Overflow);  // not reached: the tenth byte ends the value or fails
}

std::int32_t FastBinnayReader::ReadInt32() {
    const std::uint32_t u = ReadUInt32Variant(true);
    // Undoes zigzag: the lowest bit is the sign, so 4 gives 2, 3 gives -2 and 1 gives -1.
    return static_cast<std::int32_t>((u >> 1) ^ (0u - (u & 1u)));
}

std::uint32_t FastBinnayReader::ReadUInt32() {
    // The writer rotates left by one bit; rotating back equals the zigzag rule below 2^31 and
    // also gives the upper half back unchanged.
    const std::uint32_t u = ReadUInt32Variant(false);
    return (u >> 1) | (u << 31);
}

std::int64_t FastBinnayReader::ReadInt64() {
    const std::uint64_t u = ReadUInt64Variant();
    return static_cast<std::int64_t>((u >> 1) ^ (0ull - (u & 1ull)));
}

std::uint64_t FastBinnayReader::ReadUInt64() {
    return ReadUInt64Variant();
}

std::string FastBinnayReader::ReadString() {
    const std::uint32_t bytes = ReadUInt32Variant(false);
    if (bytes == 0) return std::string();
    // Checked before any buffer work: the count comes from the data.
    if (bytes > static_cast<std::uint32_t>(kBufferSize)) Fail(FastBinnayError::TooBigBlock);
    const int count = static_cast<int>(bytes);
    Ensure(count, true);
    std::string out;
    // Only a starting size: a replaced byte grows to three, so the text can end up longer than
    // count.
    out.reserve(static_cast<std::size_t>(count));
    AppendUtf8(_ioBuffer + _ioIndex, count, out);
    Skip(count);
    return out;
}

bool FastBinnayReader::ReadBoolean() {
    // True travels as the zigzag form of 1, which is the byte 02; a byte 01 decodes to -1 and is
    // refused.
    switch (ReadInt32()) {
        case 0:
            return false;
        case 1:
            return true;
        default:
            Fail(FastBinnayError::UnexpectedBoolean);
    }
}

}  // namespace game
