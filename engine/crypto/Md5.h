#pragma once
// MD5 (RFC 1321), used to check downloaded files against their manifest. Not for security.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class Md5 {
public:
    Md5();
    void Update(const void* data, std::size_t size);
    // Finishes the digest; the object is reset afterwards and can hash a new message.
    std::array<std::uint8_t, 16> Final();
    // Lower-case hex of the digest.
    std::string FinalHex();

    static std::string Hex(std::string_view data);
    // Hex digest of a file's bytes, or nothing when it cannot be read.
    static std::optional<std::string> HexOfFile(const std::string& path);

private:
    void Reset();
    void Block(const std::uint8_t* p);
    std::array<std::uint32_t, 4> state_{};
    std::uint64_t length_ = 0;  // bytes
    std::array<std::uint8_t, 64> buffer_{};
    std::size_t buffered_ = 0;
};

}  // namespace eng
