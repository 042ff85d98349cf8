/*
 * Checks file access, mostly below a temporary data folder: building paths, filtering by
 * extension, reading, replacing, copying and listing. The engine fixture supplies that folder and
 * the captured log. Failed reads give an empty result and log an error, while a refused or failed
 * write returns false and leaves the folder as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/data/FileSystem.h"
#include "tests/support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using game::FileSystem;

class FileSystemTest : public testing_support::EngineTest {};

// Sorted, because a directory iterator gives no fixed order.
std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(FileSystemTest, PathsSitUnderTheDataAndAssetsFolders) {
    const std::string& doc = FileSystem::LocalDocumentPath();
    EXPECT_EQ(doc, data_->path() + "/AssetsAndroid/");
    EXPECT_EQ(&FileSystem::LocalDocumentPath(), &doc);
    EXPECT_EQ(FileSystem::PackagePath(), RepoAssets() + "/");
    EXPECT_EQ(FileSystem::LocalPackagePath(), "file://" + RepoAssets() + "/");
    EXPECT_EQ(FileSystem::PlatformPath(), "AssetsAndroid/");

    // A new engine with another data folder is seen (tests run many engines in one process).
    auto next = std::make_unique<testing_support::TempDir>();
    // The engine goes before its folder does, since assigning to data_ releases the old TempDir.
    // The path is then asked for anew, not read through `doc`.
    engine_.reset();
    data_ = std::move(next);
    StartEngine(RepoAssets());
    EXPECT_EQ(FileSystem::LocalDocumentPath(), data_->path() + "/AssetsAndroid/");
}

TEST_F(FileSystemTest, CheckExtIsCaseSensitiveExceptForFonts) {
    // Only the part from the last dot on counts: a.csv.bak fails on .bak and a bare csv has no
    // dot. The name .lua passes, although std::filesystem sees no extension in it.
    const std::pair<const char*, bool> cases[] = {
        {"a.txt", true},    {"a.TXT", false}, {"a.csv", true}, {"a.TTF", true},      {"a.ttf", true},
        {"a.prefab", true}, {"a.png", false}, {"csv", false},  {"a.csv.bak", false}, {".lua", true},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(FileSystem::CheckEXT(name), expected) << name;
}

TEST_F(FileSystemTest, ReadsGiveTheContentOrLogAnError) {
    testing_support::WriteFile(data_->path(), "empty.txt", "");
    testing_support::WriteFile(data_->path(), "two.txt", "first\r\nsecond\n");
    EXPECT_EQ(FileSystem::ReadFileLineOne(data_->path() + "/empty.txt"), "");
    // An empty file and a missing one both read as an empty line; only the log tells them apart,
    // so this check must come before the missing file is read.
    EXPECT_TRUE(log_->Entries().empty());
    EXPECT_EQ(FileSystem::ReadFileLineOne(data_->path() + "/two.txt"), "first");
    EXPECT_EQ(FileSystem::ReadFileLines(data_->path() + "/two.txt"),
              (std::vector<std::string>{"first", "second"}));

    EXPECT_FALSE(FileSystem::ReadFileByte(data_->path() + "/missing.bin").has_value());
    EXPECT_EQ(FileSystem::ReadFileLineOne(data_->path() + "/missing.bin"), "");
    EXPECT_EQ(log_->Count(eng::LogLevel::Error, "[FileSystem] cannot read " + data_->path() + "/missing.bin"),
              2);
}

TEST_F(FileSystemTest, WriteReplacesTheFileThroughATemporaryName) {
    const std::string dir = data_->path() + "/deep/er";
    const std::string path = dir + "/f.bin";
    const std::vector<std::uint8_t> bytes{1, 2, 3, 4, 5};
    // The longer content goes in first, so that any tail left by the shorter write would show.
    // That write takes 3 bytes from offset 1.
    ASSERT_TRUE(FileSystem::WriteAllBytes(path, std::vector<std::uint8_t>(100, 9)));
    ASSERT_TRUE(FileSystem::WriteAllBytes(path, bytes, 1, 3));
    EXPECT_EQ(FileSystem::ReadFileByte(path), (std::vector<std::uint8_t>{2, 3, 4}));
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"f.bin"}));

    // Offset 4 plus 2 bytes would run past the 5 bytes given.
    EXPECT_FALSE(FileSystem::WriteAllBytes(path, bytes, 4, 2));
    EXPECT_EQ(FileSystem::ReadFileByte(path), (std::vector<std::uint8_t>{2, 3, 4}))
        << "a refused write keeps the file";
    // A folder in the way: the write fails and nothing is left behind.
    fs::create_directories(dir + "/taken");
    EXPECT_FALSE(FileSystem::WriteAllBytes(dir + "/taken", bytes));
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"f.bin", "taken"}));
}

TEST_F(FileSystemTest, CopyFolderCopiesSubFoldersAndOverwrites) {
    testing_support::TempDir from;
    testing_support::WriteFile(from.path(), "a.txt", "A");
    testing_support::WriteFile(from.path(), "sub/b.csv", "B");
    testing_support::WriteFile(from.path(), "sub/deeper/c.png", "C");
    const std::string to = data_->path() + "/copy/";
    testing_support::WriteFile(to, "a.txt", "old");
    ASSERT_TRUE(FileSystem::ReleaseFilesFromDirToDir(from.path(), to));
    EXPECT_EQ(FileSystem::ReadFileLineOne(to + "a.txt"), "A");
    EXPECT_EQ(FileSystem::ReadFileLineOne(to + "sub/b.csv"), "B");
    EXPECT_EQ(FileSystem::ReadFileLineOne(to + "sub/deeper/c.png"), "C");

    // c.png was copied but is not listed, even with the pattern *; png is also an extension that
    // CheckEXT rejects.
    EXPECT_EQ(FileSystem::getAllFilesPathEX(to, "*", game::SearchOption::AllDirectories),
              (std::vector<std::string>{to + "a.txt", to + "sub/b.csv"}));
    EXPECT_EQ(FileSystem::getAllFilesPathEX(to, "*.csv", game::SearchOption::TopDirectoryOnly),
              std::vector<std::string>{});
    // The pattern is matched against the folder's own name: sub does not fit d*, but is still
    // searched.
    EXPECT_EQ(FileSystem::getAllDirPath(to, "d*", game::SearchOption::AllDirectories),
              (std::vector<std::string>{to + "sub/deeper"}));
}

}  // namespace
