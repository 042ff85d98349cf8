/*
 * Fingerprints what a navigation mesh is built from, and packs a built tile into a byte string and
 * back. The loader hashes the scene's current geometry and settings, decodes the stored bytes and
 * uses the tile only when the two hashes agree. Encoder and decoder share one header layout, so a
 * change to one side needs the same change in the other and a new kFormatVersion.
 */
#include "engine/nav/NavMeshBake.h"

#include <cmath>
#include <cstring>

namespace eng {
namespace {

constexpr char kMagic[8] = {'I', 'R', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr std::uint32_t kFormatVersion = 1;
// Bumped whenever the build code changes what it makes from the same input.
constexpr std::uint64_t kBuildVersion = 1;
// 8 + 4 + 8 + 8 + 4 = 32 bytes: magic, format version, source hash, tile checksum, tile size. The
// tile follows.
constexpr std::size_t kHeaderSize = sizeof(kMagic) + 4 + 8 + 8 + 4;

struct Fnv {
    std::uint64_t h = 1469598103934665603ULL;
    void Bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ULL;
        }
    }
    // Low byte first, so integers hash alike on machines of either byte order.
    void U64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            const auto b = static_cast<unsigned char>(v >> (8 * i));
            Bytes(&b, 1);
        }
    }
    void I64(long long v) { U64(static_cast<std::uint64_t>(v)); }
    void Coord(float v) {
        // 1.00001 and 1.00004 both give 10000, while 1.00006 gives 10001. Infinities and NaN share
        // one fixed value, because llround has no usable result for them.
        I64(std::isfinite(v) ? std::llround(static_cast<double>(v) * 1e4) : 0x7ff0000000000000LL);
    }
    // Settings are compared exactly: any change is a different build.
    void Exact(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        U64(bits);
    }
};

void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
void PutU64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
std::uint64_t GetLE(std::string_view b, std::size_t at, int bytes) {
    std::uint64_t v = 0;
    // Through unsigned char first: where char is signed, a byte of 0x80 or more would otherwise
    // spread ones over the higher bytes. The caller makes sure that at + bytes lies inside b.
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<std::uint64_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
    return v;
}

std::uint64_t Checksum(const std::vector<unsigned char>& tile) {
    Fnv f;
    f.Bytes(tile.data(), tile.size());
    return f.h;
}

}  // namespace

std::string BakedNavMeshAddress(std::string_view sceneName) {
    return std::string(sceneName) + "_NavMesh";
}

std::uint64_t NavMeshSourceHash(const NavMeshGeometry& g, const NavMeshBuildSettings& s) {
    Fnv f;
    f.U64(kBuildVersion);
    for (float v : {s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope,
                    s.edgeMaxLength, s.edgeMaxError, s.detailSampleDistance, s.detailSampleMaxError})
        f.Exact(v);
    f.I64(s.regionMinSize);
    f.I64(s.regionMergeSize);
    // Each count goes in before its elements, so lists that split the same numbers differently do
    // not feed the same bytes.
    f.U64(g.vertices.size());
    for (const auto& v : g.vertices) {
        f.Coord(v.x);
        f.Coord(v.y);
        f.Coord(v.z);
    }
    f.U64(g.indices.size());
    for (int i : g.indices) f.I64(i);
    f.U64(g.obstacles.size());
    for (const auto& o : g.obstacles) {
        f.Coord(o.minY);
        f.Coord(o.maxY);
        f.U64(o.footprint.size());
        for (const auto& p : o.footprint) {
            f.Coord(p.x);
            f.Coord(p.y);
        }
    }
    return f.h;
}

std::string EncodeBakedNavMesh(const BakedNavMesh& baked) {
    std::string out(kMagic, sizeof(kMagic));
    PutU32(out, kFormatVersion);
    PutU64(out, baked.sourceHash);
    PutU64(out, Checksum(baked.tile));
    PutU32(out, static_cast<std::uint32_t>(baked.tile.size()));
    out.append(reinterpret_cast<const char*>(baked.tile.data()), baked.tile.size());
    return out;
}

bool DecodeBakedNavMesh(std::string_view b, BakedNavMesh& out, std::string& error) {
    if (b.size() < kHeaderSize || std::memcmp(b.data(), kMagic, sizeof(kMagic)) != 0) {
        error = "not a baked navigation mesh";
        return false;
    }
    std::size_t at = sizeof(kMagic);
    const auto version = static_cast<std::uint32_t>(GetLE(b, at, 4));
    at += 4;
    if (version != kFormatVersion) {
        error = "baked navigation mesh format " + std::to_string(version) + " is not " +
                std::to_string(kFormatVersion);
        return false;
    }
    // Written before the size and checksum are tested: after a false return, out may be partly
    // filled.
    out.sourceHash = GetLE(b, at, 8);
    at += 8;
    const std::uint64_t checksum = GetLE(b, at, 8);
    at += 8;
    const std::uint64_t size = GetLE(b, at, 4);
    at += 4;
    // The first test guarantees the 32 bytes already read, so the subtraction cannot wrap. A size
    // of 100 needs exactly 132 bytes.
    if (size != b.size() - at) {
        error = "baked navigation mesh is cut short or has trailing bytes";
        return false;
    }
    out.tile.assign(reinterpret_cast<const unsigned char*>(b.data()) + at,
                    reinterpret_cast<const unsigned char*>(b.data()) + b.size());
    if (Checksum(out.tile) != checksum) {
        error = "baked navigation mesh is damaged (checksum)";
        return false;
    }
    return true;
}

}  // namespace eng
