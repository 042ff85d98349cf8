// Fuzz target of the player's shop and skill files. The first byte picks the file; the rest is
// its content, read as the game reads it at start. Whatever is read saves and reads back to the
// same items, and a file that is not read whole leaves its text aside for the player.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "game/data/ShopData.h"
#include "game/data/SkillData.h"
#include "tools/fuzz/support/FuzzCheck.h"

namespace {

eng::Engine& TheEngine() {
    static std::unique_ptr<eng::Engine> engine = [] {
        eng::EngineConfig cfg;
        cfg.dataPath = (std::filesystem::temp_directory_path() / "idle-resort-fuzz-dic").string();
        std::filesystem::create_directories(cfg.dataPath);
        cfg.assetsPath = IR_SOURCE_ASSETS;
        return std::make_unique<eng::Engine>(cfg);
    }();
    return *engine;
}

void Put(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::error_code ec;
    std::filesystem::remove(path + ".unreadable", ec);
}

void CheckShop(const std::uint8_t* data, std::size_t size) {
    static const std::string path = game::ShopData().shopDicPath();
    Put(path, data, size);
    game::ShopData first;
    FUZZ_CHECK(first.SaveSkillDicJson(first.shopDataDic));
    game::ShopData second;
    FUZZ_CHECK(first.shopDataDic.ShopDic == second.shopDataDic.ShopDic);
}

void CheckSkill(const std::uint8_t* data, std::size_t size) {
    static const std::string path = game::SkillData().skillDicPath();
    Put(path, data, size);
    game::SkillData first;
    FUZZ_CHECK(first.SaveSkillDicJson(first.skillDataDic));
    game::SkillData second;
    FUZZ_CHECK(first.skillDataDic.SkillDic == second.skillDataDic.SkillDic);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::QuietLog();
    TheEngine();
    if (size == 0) return 0;
    if (data[0] & 1)
        CheckShop(data + 1, size - 1);
    else
        CheckSkill(data + 1, size - 1);
    return 0;
}
