#pragma once
// A fresh engine per test: its own data folder, the repository's assets (or a fixture folder),
// and every game singleton and bus registration forgotten afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace testing_support {

// A temporary folder removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Writes `text` to `dir`/`relative`, creating folders.
void WriteFile(const std::string& dir, const std::string& relative, const std::string& text);

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Replaces the engine (for example to point it at other assets); the data folder is kept.
    void StartEngine(const std::string& assetsPath);
    eng::Engine& engine() { return *engine_; }
    void Frames(int n) { engine_->RunFrames(n); }
    // The repository's assets folder.
    static std::string RepoAssets();
    static std::string Fixtures();

    std::unique_ptr<TempDir> data_;
    std::unique_ptr<eng::LogCapture> log_;
    std::unique_ptr<eng::Engine> engine_;
    std::string assetsPath_;
};

// Forgets all game-side process state (singletons, bus, static flags).
void ResetGameState();

}  // namespace testing_support
