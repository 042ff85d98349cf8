// Fuzz target of the patch manifest reader and the safe-path check. The first byte picks the
// manifest's layout settings, the rest is the manifest text. Every key read must be one line's
// first cell; every name the safe-path check accepts must stay inside the folder.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "game/patch/PatchMgr.h"
#include "tools/fuzz/support/FuzzCheck.h"

namespace {

const std::string& Folder() {
    static const std::string folder = [] {
        const auto dir =
            std::filesystem::temp_directory_path() / "idle-resort-fuzz-manifest" / "AssetsAndroid";
        std::filesystem::create_directories(dir);
        // A link that leads out of the folder: no name may pass through it.
        std::error_code ec;
        std::filesystem::create_directory_symlink(dir.parent_path(), dir / "out", ec);
        return dir.string() + "/";
    }();
    return folder;
}

void CheckSafe(const std::string& name) {
    const auto path = game::PatchMgr::SafePathIn(Folder(), name);
    if (!path) return;
    const std::filesystem::path p = std::filesystem::path(*path).lexically_normal();
    const std::filesystem::path base = std::filesystem::path(Folder()).lexically_normal();
    const auto rel = p.lexically_relative(base);
    FUZZ_CHECK(!rel.empty());
    FUZZ_CHECK(*rel.begin() != "..");
    FUZZ_CHECK(rel != ".");
    std::error_code ec;
    const auto real = std::filesystem::weakly_canonical(p, ec);
    const auto realBase = std::filesystem::canonical(base, ec);
    const auto realRel = real.lexically_relative(realBase);
    FUZZ_CHECK(!realRel.empty() && *realRel.begin() != "..");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::QuietLog();
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    game::PatchMgr mgr;
    mgr.linestart = data[0] & 3;
    mgr.rowstart = (data[0] >> 2) & 3;
    if (data[0] & 0x10) mgr.splitword.assign(1, ';');  // not = ";": g++ 12 warns wrongly (-Wrestrict)
    const game::PatchMgr::Manifest manifest = mgr.getData(text);
    for (const auto& [key, entry] : manifest) {
        FUZZ_CHECK(!key.empty());
        FUZZ_CHECK(key.find_first_of("\r\n") == std::string::npos);
        FUZZ_CHECK(key.find(mgr.splitword[0]) == std::string::npos);
        FUZZ_CHECK(text.find(key) != std::string::npos);
        for (const auto& [column, cell] : entry) {
            FUZZ_CHECK(cell.find_first_of("\r\n") == std::string::npos);
            (void)column;
        }
        CheckSafe(key);
    }
    // The whole text as one name too: separators, "..", NUL and links all reach the check.
    CheckSafe(text);
    return 0;
}
