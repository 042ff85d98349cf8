/*
 * Computes a 128-bit MD5 digest incrementally, over memory or a whole file. Update cuts the input
 * into 64-byte blocks, keeping an incomplete one in the buffer for the next call, and Block folds
 * each full one into the four-word state. Final pads through Update itself, writes out the state
 * and resets the object. The hex helpers are built on these steps.
 */
#include "engine/crypto/Md5.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace eng {
namespace {

constexpr std::uint32_t kT[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// Needs c in 1..31, since a shift by 32 is undefined; the kShift entries run from 4 to 23.
std::uint32_t Rotl(std::uint32_t x, int c) {
    return (x << c) | (x >> (32 - c));
}

}  // namespace

Md5::Md5() {
    Reset();
}

void Md5::Reset() {
    state_ = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    length_ = 0;
    buffered_ = 0;
}

void Md5::Block(const std::uint8_t* p) {
    std::uint32_t m[16];
    // Words are assembled byte by byte, lowest first, so the result depends on neither the host's
    // byte order nor the alignment of p.
    for (int i = 0; i < 16; ++i)
        m[i] = std::uint32_t(p[i * 4]) | std::uint32_t(p[i * 4 + 1]) << 8 |
               std::uint32_t(p[i * 4 + 2]) << 16 | std::uint32_t(p[i * 4 + 3]) << 24;
    std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    for (int i = 0; i < 64; ++i) {
        std::uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            // Each round visits all 16 words in its own order; here i = 16, 17, 18 picks words 1,
            // 6, 11.
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        const std::uint32_t next = b + Rotl(a + f + kT[i] + m[g], kShift[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // Adding to the old state, not replacing it, chains this block to those before it.
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
}

void Md5::Update(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    length_ += size;
    if (buffered_ > 0) {
        const std::size_t take = std::min(size, buffer_.size() - buffered_);
        std::memcpy(buffer_.data() + buffered_, p, take);
        buffered_ += take;
        p += take;
        size -= take;
        // Still short of a full block, so the bytes wait for the next Update or Final.
        if (buffered_ < buffer_.size()) return;
        Block(buffer_.data());
        buffered_ = 0;
    }
    // The buffer is empty here, so full blocks are hashed straight from the caller's memory.
    for (; size >= 64; size -= 64, p += 64) Block(p);
    if (size > 0) {
        std::memcpy(buffer_.data(), p, size);
        buffered_ = size;
    }
}

std::array<std::uint8_t, 16> Md5::Final() {
    // Taken before padding, because the Update calls below add to length_ too.
    const std::uint64_t bits = length_ * 8;
    static constexpr std::uint8_t kPad[64] = {0x80};
    // Pads to 56 mod 64, leaving 8 bytes for the length: 3 buffered bytes get 53, while 60 get 60
    // and spill into a second block. At least one byte is always added, at most 64.
    const std::size_t padLen = buffered_ < 56 ? 56 - buffered_ : 120 - buffered_;
    Update(kPad, padLen);
    std::uint8_t len[8];
    for (int i = 0; i < 8; ++i) len[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    Update(len, 8);
    std::array<std::uint8_t, 16> out{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) out[i * 4 + j] = static_cast<std::uint8_t>(state_[i] >> (8 * j));
    Reset();
    return out;
}

std::string Md5::FinalHex() {
    static constexpr char kDigits[] = "0123456789abcdef";
    const auto d = Final();
    std::string s(32, '0');
    for (int i = 0; i < 16; ++i) {
        s[i * 2] = kDigits[d[i] >> 4];
        s[i * 2 + 1] = kDigits[d[i] & 15];
    }
    return s;
}

std::string Md5::Hex(std::string_view data) {
    Md5 m;
    m.Update(data.data(), data.size());
    return m.FinalHex();
}

std::optional<std::string> Md5::HexOfFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    Md5 m;
    char buf[8192];
    while (in) {
        in.read(buf, sizeof buf);
        // The last, short read sets the fail state yet still delivers bytes: 10000 bytes arrive as
        // 8192, then 1808.
        const std::streamsize n = in.gcount();
        if (n > 0) m.Update(buf, static_cast<std::size_t>(n));
    }
    // Reaching the end also sets failbit, so only bad() tells a read error from a normal finish.
    if (in.bad()) return std::nullopt;
    return m.FinalHex();
}

}  // namespace eng
