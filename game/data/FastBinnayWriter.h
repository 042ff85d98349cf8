#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace game {

// Buffered writer of the form FastBinnayReader reads. Bytes reach the stream on Flush() (or when
// the 256-byte buffer needs room), not before. A text longer than the buffer is refused with
// "too big byte block needs" before anything of it is written, since no reader could take it.
class FastBinnayWriter {
public:
    static constexpr int kBufferSize = 256;

    void Init(std::ostream& stream);
    void clear();

    void Write(std::int32_t value);
    // Stored as the value rotated left by one bit (zigzag-compatible for values below 2^31).
    void Write(std::uint32_t value);
    void Write(std::int64_t value);
    void Write(std::uint64_t value);
    void Write(std::string_view value);
    void Write(const std::string& value) { Write(std::string_view(value)); }
    void Write(const char* value) { Write(std::string_view(value)); }
    void Write(bool value);
    template <class T>
    void Write(T*) = delete;  // a pointer would otherwise be written as a boolean

    void Flush();

    // Bytes written since Init, buffered ones included.
    std::int64_t position() const { return _position; }

private:
    void Reserve(int count);
    void WriteVarint(std::uint64_t value);

    std::ostream* _stream = nullptr;
    unsigned char _ioBuffer[kBufferSize] = {};
    int _ioIndex = 0;
    std::int64_t _position = 0;
};

}  // namespace game
