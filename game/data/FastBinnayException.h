#pragma once
#include <stdexcept>
#include <string>

namespace game {

enum class FastBinnayError {
    EndOfStream,        // the data ended inside a value
    TooBigBlock,        // a block larger than the 256-byte buffer
    Overflow,           // a varint too long for its type
    UnexpectedBoolean,  // a boolean other than 0 or 1
    NoStream,           // no stream bound
    WriteFailed,        // the stream took fewer bytes than given
};

// What the binary reader and writer raise; what() is the error's fixed text.
class FastBinnayException : public std::runtime_error {
public:
    explicit FastBinnayException(FastBinnayError error) : std::runtime_error(Text(error)), error_(error) {}
    FastBinnayError error() const { return error_; }

    static const char* Text(FastBinnayError error) {
        switch (error) {
            case FastBinnayError::EndOfStream:
                return "EndOfStreamException";
            case FastBinnayError::TooBigBlock:
                return "too big byte block needs";
            case FastBinnayError::Overflow:
                return "OverflowException";
            case FastBinnayError::UnexpectedBoolean:
                return "Unexpected boolean value";
            case FastBinnayError::NoStream:
                return "no stream bound";
            case FastBinnayError::WriteFailed:
                return "the stream refused the bytes";
        }
        return "";
    }

private:
    FastBinnayError error_;
};

}  // namespace game
