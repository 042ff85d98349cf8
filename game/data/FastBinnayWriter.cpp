/*
 * Encodes integers, booleans and texts into a buffer and passes them to a stream in blocks. Each
 * Write first calls Reserve for its longest possible form, which may flush, and only then stores
 * bytes. Call Flush before clear() or a new Init, since neither sends what is still buffered.
 */
#include "game/data/FastBinnayWriter.h"

#include <cstring>
#include <ostream>

#include "game/data/FastBinnayException.h"

namespace game {

void FastBinnayWriter::Init(std::ostream& stream) {
    _stream = &stream;
    _ioIndex = 0;
    _position = 0;
}

void FastBinnayWriter::clear() {
    _stream = nullptr;
}

void FastBinnayWriter::Reserve(int count) {
    if (kBufferSize - _ioIndex < count) Flush();
}

// Does no bounds check, so the caller must have reserved 5 bytes for a 32-bit value or 10 for a
// 64-bit one. 300 becomes AC 02.
void FastBinnayWriter::WriteVarint(std::uint64_t value) {
    const int start = _ioIndex;
    while (value >= 0x80) {
        _ioBuffer[_ioIndex++] = static_cast<unsigned char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    _ioBuffer[_ioIndex++] = static_cast<unsigned char>(value);
    _position += _ioIndex - start;
}

void FastBinnayWriter::Write(std::int32_t value) {
    Reserve(5);
    const std::uint32_t u = static_cast<std::uint32_t>(value);
    // Zigzag keeps small negatives short: -2 becomes 3 and 2 becomes 4. The unsigned 32-bit result
    // widens with zeros, so it never needs more than 5 bytes.
    WriteVarint((u << 1) ^ (0u - (u >> 31)));
}

void FastBinnayWriter::Write(std::uint32_t value) {
    Reserve(5);
    WriteVarint((value << 1) | (value >> 31));
}

void FastBinnayWriter::Write(std::int64_t value) {
    Reserve(10);
    const std::uint64_t u = static_cast<std::uint64_t>(value);
    WriteVarint((u << 1) ^ (0ull - (u >> 63)));
}

void FastBinnayWriter::Write(std::uint64_t value) {
    Reserve(10);
    WriteVarint(value);
}

void FastBinnayWriter::Write(bool value) {
    Reserve(5);
    WriteVarint(value ? 2u : 0u);
}

void FastBinnayWriter::Write(std::string_view value) {
    if (value.size() > static_cast<std::size_t>(kBufferSize))
        throw FastBinnayException(FastBinnayError::TooBigBlock);
    const int count = static_cast<int>(value.size());
    Reserve(5);
    WriteVarint(static_cast<std::uint64_t>(count));
    if (count == 0) return;
    // Reserved apart from the count, because a 256-byte text needs the whole buffer and the count
    // must be flushed out first.
    Reserve(count);
    std::memcpy(_ioBuffer + _ioIndex, value.data(), value.size());
    _ioIndex += count;
    _position += count;
}

void FastBinnayWriter::Flush() {
    if (_ioIndex == 0) return;
    if (!_stream) throw FastBinnayException(FastBinnayError::NoStream);
    _stream->write(reinterpret_cast<const char*>(_ioBuffer), _ioIndex);
    // On failure the bytes stay buffered: nothing is dropped silently.
    if (!*_stream) throw FastBinnayException(FastBinnayError::WriteFailed);
    // Reset only after the stream has accepted the bytes.
    _ioIndex = 0;
}

}  // namespace game
