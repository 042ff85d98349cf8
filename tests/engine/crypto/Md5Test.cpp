/*
 * Checks the MD5 hasher on whole strings with known digests, on one input fed in pieces, and on a
 * file. The piecewise test compares against the one-shot digest, so it relies on the first test
 * for correctness.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/crypto/Md5.h"
#include "tests/support/EngineFixture.h"

namespace {

TEST(Md5, MatchesTheReferenceVectors) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, hex] : cases) EXPECT_EQ(eng::Md5::Hex(text), hex) << '"' << text << '"';
}

TEST(Md5, PiecewiseUpdatesAcrossBlockEdgesGiveTheSameDigest) {
    std::string data;
    // 7 is odd, so the bytes run through all 256 values, zero included, before they repeat.
    for (int i = 0; i < 1000; ++i) data += static_cast<char>(i * 7 + 3);
    const std::string whole = eng::Md5::Hex(data);
    // MD5 pads with at least 9 bytes in 64-byte blocks: a tail of 55 still fits one block, 56
    // needs another.
    for (std::size_t step : {1u, 55u, 56u, 63u, 64u, 65u, 999u}) {
        eng::Md5 m;
        // The last piece is cut to what is left: with step 999 the second call gets 1 byte.
        for (std::size_t at = 0; at < data.size(); at += step)
            m.Update(data.data() + at, std::min(step, data.size() - at));
        EXPECT_EQ(m.FinalHex(), whole) << "step " << step;
    }
}

TEST(Md5, HashesAFileAndReportsAMissingOne) {
    testing_support::TempDir dir;
    testing_support::WriteFile(dir.path(), "f.bin", "message digest");
    EXPECT_EQ(eng::Md5::HexOfFile(dir.path() + "/f.bin"), "f96b697d7cb7938d525a2f31aaf161d0");
    EXPECT_FALSE(eng::Md5::HexOfFile(dir.path() + "/missing.bin").has_value());
}

}  // namespace
