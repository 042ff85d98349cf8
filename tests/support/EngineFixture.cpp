/*
 * Gives each test a clean engine. SetUp creates the data folder and the log capture, and
 * StartEngine then builds an engine on that folder. Game state is process-wide, so ResetGameState
 * runs before an engine is built and again after it is destroyed. A test may call StartEngine
 * again, but only while data_ exists, since the data path comes from it.
 */
#include "tests/support/EngineFixture.h"

#include <filesystem>
#include <fstream>
#include <random>

#include "game/config/ConfigMgr.h"
#include "game/framework/EventMgr.h"
#include "game/framework/Singleton.h"
#include "game/ui/PlayerNotices.h"

namespace testing_support {

TempDir::TempDir() {
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path() /
                      ("idle-resort-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(base);
    path_ = base.string();
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports failure instead of throwing; an exception leaving a
    // destructor would end the whole run.
    std::filesystem::remove_all(path_, ec);
}

void WriteFile(const std::string& dir, const std::string& relative, const std::string& text) {
    const auto p = std::filesystem::path(dir) / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

void ResetGameState() {
    game::detail::ResetAllSingletons();
    game::EventMgr::Clear();
    game::ConfigMgr::ResetStatics();
    game::PlayerNotices::Clear();
}

std::string EngineTest::RepoAssets() {
    return IR_SOURCE_ASSETS;
}
std::string EngineTest::Fixtures() {
    return IR_TEST_FIXTURES;
}

void EngineTest::SetUp() {
    ResetGameState();
    data_ = std::make_unique<TempDir>();
    log_ = std::make_unique<eng::LogCapture>();
    eng::Log::SetMinimumLevel(eng::LogLevel::Error);  // keep test output short; captures see all
    StartEngine(RepoAssets());
}

void EngineTest::StartEngine(const std::string& assetsPath) {
    // Destroyed before the reset, so the old engine shuts down with its game state still there.
    // Assigning below without this would build the new engine while the old one lived.
    engine_.reset();
    ResetGameState();
    assetsPath_ = assetsPath;
    eng::EngineConfig cfg;
    cfg.dataPath = data_->path();
    cfg.assetsPath = assetsPath;
    engine_ = std::make_unique<eng::Engine>(cfg);
}

void EngineTest::TearDown() {
    engine_.reset();
    ResetGameState();
    eng::Log::SetMinimumLevel(eng::LogLevel::Info);
    log_.reset();
    data_.reset();
}

}  // namespace testing_support
