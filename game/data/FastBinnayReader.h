#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>

namespace game {

// Buffered reader of the compact binary form: base-128 varints (least significant group first),
// signed values in zigzag form, texts as a byte count and UTF-8 bytes. Every failure throws
// FastBinnayException; a read never goes past the data and no read buffers more than 256 bytes,
// whatever the data claims.
class FastBinnayReader {
public:
    static constexpr std::int32_t Int32Msb = INT32_MIN;
    static constexpr std::int64_t Int64Msb = INT64_MIN;
    static constexpr int kBufferSize = 256;

    // Binds the stream; the buffer and position start again at 0. The stream must outlive the
    // binding (until clear() or the next Init).
    void Init(std::istream& stream);
    void clear();

    std::int32_t ReadInt32();
    std::uint32_t ReadUInt32();
    std::int64_t ReadInt64();
    std::uint64_t ReadUInt64();
    std::string ReadString();
    bool ReadBoolean();

    // Bytes consumed since Init.
    std::int64_t position() const { return _position; }

private:
    // Makes `count` bytes available in the buffer; strict fails when the stream has fewer.
    void Ensure(int count, bool strict);
    // Decodes a 32-bit varint at _ioIndex without consuming it; answers its byte length.
    int TryReadUInt32VariantWithoutMoving(bool trimNegative, std::uint32_t& value);
    std::uint32_t ReadUInt32Variant(bool trimNegative);
    std::uint64_t ReadUInt64Variant();
    void Skip(int count);

    std::istream* _source = nullptr;
    unsigned char _ioBuffer[kBufferSize] = {};
    int _ioIndex = 0;
    int _available = 0;
    std::int64_t _position = 0;
};

}  // namespace game
