/*
 * Drives PatchMgr inside the test process against a local PatchTestServer, with frames advanced by
 * hand while network work runs in real time. Tests enter in one of two ways: StartGame runs the
 * whole chain from GameMgr through version check, manifest and downloads, while Downloader fills
 * the queue directly and leaves the start to the caller. The end arrives as an EID_PatchMgrOver
 * event that the fixture collects in overs_; tests wait for it, then compare the log, the server's
 * hits and the files under AssetsAndroid. Restart gives a test a new engine on the same data
 * folder, and the patch server has to be set after it, because Reset drops that setting.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/crypto/Md5.h"
#include "engine/storage/Prefs.h"
#include "game/framework/ECoreEventType.h"
#include "game/framework/EventMgr.h"
#include "game/framework/GameMgr.h"
#include "game/patch/PatchMgr.h"
#include "game/ui/PlayerNotices.h"
#include "tests/game/patch/PatchTestServer.h"
#include "tests/support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using game::DownloadFileInfo;
using game::EnumPatchMode;
using game::PatchMgr;
using patch_test::Fault;
using patch_test::PatchTestServer;

// Repeatable filler: with seed 1 the first bytes are 7, 38 and 69. The pattern repeats after 251
// bytes, so a piece joined at an offset that is off by less than that no longer equals the
// original.
std::string Bytes(std::size_t n, int seed) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 31 + seed * 7) % 251);
    return s;
}

// A file that cannot be opened gives nullopt, which an empty file does not, so comparing with a
// text also proves that the file exists.
std::optional<std::string> Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Names of the files the server was asked for, a repeated name (probe, then body) counted once.
std::vector<std::string> Order(const std::vector<patch_test::Hit>& hits) {
    std::vector<std::string> out;
    // Just neighbours are merged: a, a, b becomes a, b, while a, b, a stays as it is and would
    // show a file fetched again later.
    for (const auto& h : hits)
        if (out.empty() || out.back() != h.name) out.push_back(h.name);
    return out;
}

// Three heading lines come before the data: one the parser ignores, the column names, and the
// column types. Every row needs at least three cells, since they are indexed without a check.
std::string Manifest(const std::vector<std::vector<std::string>>& rows) {
    std::string s = "files\nFileName,MD5,Length\nstring,string,long\n";
    for (const auto& r : rows) s += r[0] + "," + r[1] + "," + r[2] + "\n";
    return s;
}

// The server address and the setting overrides are static, so they outlive the engine; they are
// cleared both before and after a test to keep one test from steering the next.
class PatchTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Must follow the base SetUp, because the listener is added to the bus of the engine that
        // was just started.
        Reset();
    }
    void TearDown() override {
        EngineTest::TearDown();
        game::GameMgr::ClearSettingOverrides();
        PatchMgr::ResetPatchServer();
    }
    // Forgets the game between two starts in one test (the bus and singletons go with the engine).
    void Reset() {
        game::GameMgr::ClearSettingOverrides();
        PatchMgr::ResetPatchServer();
        // Emptied before the new listener is added, so a WaitOver after a restart cannot return on
        // the previous start's event.
        overs_.clear();
        game::EventMgr::AddEventListener<int>(
            game::ECoreEventType::EID_PatchMgrOver,
            game::EventMgr::CoreEventDelegate<int>(
                this, [this](const game::CoreEvent<int>& e) { overs_.push_back(e.Data()); }));
    }
    // The data folder stays, so files, partial downloads and the saved manifest carry over as they
    // would between two starts on a device. The listener is registered again by Reset, after the
    // new engine is up.
    void Restart(const std::string& assets) {
        StartEngine(assets);
        Reset();
    }
    // The start scene's manager with the given settings, which starts the chain.
    void StartGame(bool patchMode, bool releaseMode) {
        // The overrides go in first, since adding the component is what sets the chain going.
        game::GameMgr::OverrideSettings(patchMode, releaseMode);
        eng::GameObject::Create("GameMgr")->AddComponent<game::GameMgr>();
    }
    // Frames until `pred` holds, for at most `limit` of real time (network work runs in real time).
    bool FramesUntil(const std::function<bool()>& pred, std::chrono::milliseconds limit = 10s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        // The condition is tested before the clock, so one that becomes true in the last frame
        // still counts. The short sleep gives the network threads time to work between frames.
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Frames(1);
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    // Skips the version check and the manifest and queues the files as given; nothing is fetched
    // until the caller runs DownLoadPatchFiles. The short pause and time-out keep failing
    // downloads quick, and a test that needs another time-out sets it before that call.
    PatchMgr& Downloader(const PatchTestServer& server, std::vector<DownloadFileInfo> files) {
        PatchMgr& mgr = PatchMgr::Instance();
        mgr.m_strPatchURL = server.PatchBase();
        mgr.failurePauseMs = 20;
        mgr.downloadTimeoutMs = 2000;
        for (auto& f : files) {
            // The total is the sum of the listed lengths, so files of 300 and 1000 bytes make
            // 1300.
            mgr.TotalDownloadLength += f.fileLenghth;
            mgr.DownloadFileInfoQueue.push_back(std::move(f));
        }
        return mgr;
    }
    // A warning whose text holds `part`.
    bool Warned(const std::string& part) const {
        for (const auto& e : log_->Entries())
            if (e.level == eng::LogLevel::Warning && e.text.find(part) != std::string::npos) return true;
        return false;
    }
    // Returns false after the default 10 seconds without an event, so callers assert on it before
    // reading results.
    bool WaitOver() {
        return FramesUntil([this] { return !overs_.empty(); });
    }
    std::string Doc() const { return data_->path() + "/AssetsAndroid/"; }

    std::vector<int> overs_;
};

TEST_F(PatchTest, PatchModeOffAnnouncesInsideInitAndDisposes) {
    // No frame is run here: with patch mode off the announcement has to come from within Init
    // itself, and the instance has to be gone when Init returns.
    PatchMgr::Instance().Init();
    EXPECT_EQ(overs_, std::vector<int>{1});
    EXPECT_FALSE(PatchMgr::HasInstance());
}

TEST_F(PatchTest, ManifestParserKeepsTheFirstOfEachKeyAndStopsAtAnEmptyLine) {
    PatchMgr& mgr = PatchMgr::Instance();
    // The first line is dropped, the second names the columns and the first cell of each later
    // line is its key. The row without a key and the second "a.csv" are passed over, "b.csv" is
    // kept without a Length, and the empty line ends the reading before "c.csv". The type row is
    // stored like any other, under "string". The carriage returns must not end up in the values,
    // or Length would not equal "10".
    const auto m = mgr.getData(
        "ignored,line\r\n"
        "FileName,MD5,Length,MD5\r\n"
        "string,string,long\r\n"
        "a.csv,aa,10,second-md5\r\n"
        ",bb,20\r\n"
        "a.csv,cc,30\r\n"
        "b.csv,dd\r\n"
        "\r\n"
        "c.csv,ee,40\r\n");
    std::vector<std::string> keys;
    for (const auto& [k, v] : m) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"FileName", "string", "a.csv", "b.csv"}));
    const auto* a = m.Find("a.csv");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(*a->Find("MD5"), "aa");
    EXPECT_EQ(*a->Find("Length"), "10");
    EXPECT_EQ(a->size(), 2u) << "column 0 is not stored and a repeated column name is ignored";
    EXPECT_EQ(m.Find("b.csv")->Find("Length"), nullptr);
    // With no line of column names after the first line there is nothing to key, and the result is
    // empty rather than an error.
    EXPECT_TRUE(mgr.getData("only one line\n").empty());
}

TEST_F(PatchTest, VersionCheckSendsTheZoneAndAnEmptyAnswerEndsPatching) {
    PatchTestServer server;
    server.SetVersionAnswer("");
    // The second round has no zone stored at all, and the form must then carry "0".
    for (const auto& zone : {std::optional<std::string>("12"), std::optional<std::string>()}) {
        // The zone is written after the restart, into the preferences of the engine that will send
        // it. The explicit delete matters in the second round, which shares its data folder with
        // the first.
        Restart(RepoAssets());
        if (zone)
            engine().prefs().SetString("zone_type", *zone);
        else
            engine().prefs().DeleteKey("zone_type");
        PatchMgr::SetPatchServer(server.Base());
        StartGame(true, false);
        EXPECT_TRUE(overs_.empty()) << "the version check answers on a later frame";
        ASSERT_TRUE(WaitOver());
        EXPECT_EQ(overs_, std::vector<int>{1});
        // The whole form is compared, so an extra field would fail as surely as a wrong value.
        EXPECT_EQ(server.Form(),
                  (std::map<std::string, std::string>{{"zone_type", zone.value_or("0")}, {"os_type", "0"}}));
        EXPECT_TRUE(log_->Contains(eng::LogLevel::Info, "获得更新列表"));
        EXPECT_TRUE(log_->Contains(eng::LogLevel::Info, "Patch over ok"));
        // Keeps the second round from passing on log lines written by the first.
        log_->Clear();
    }
}

TEST_F(PatchTest, OnlyAVersionMismatchAsksForAReinstallAndAnyOtherFailureGoesOnOffline) {
    PatchTestServer server;
    struct Case {
        const char* what;
        int status;  // 0: no server at that address
        bool goesOn;
    };
    // The first three cases cover an answering server and a dead address, and all go on;
    // kReinstallStatus alone must stop the start.
    const Case cases[] = {
        {"server error", 500, true},
        {"no such endpoint", 404, true},
        {"no server", 0, true},
        {"package too old", PatchMgr::kReinstallStatus, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart(RepoAssets());
        log_->Clear();
        // For the case without a server the answer is irrelevant, as the game is pointed at a
        // local port where nothing is expected to listen.
        server.SetVersionAnswer("oops", c.status == 0 ? 200 : c.status);
        PatchMgr::SetPatchServer(c.status == 0 ? "http://127.0.0.1:1" : server.Base());
        StartGame(true, false);
        if (c.goesOn) {
            ASSERT_TRUE(WaitOver());
            EXPECT_EQ(overs_, std::vector<int>{1});
            EXPECT_TRUE(log_->Contains("Patch over ok"));
            EXPECT_TRUE(Warned("[PatchMgr] the version check failed: "));
            // Compares the full list, so the player must get exactly one notice, not one for each
            // failed step.
            EXPECT_EQ(game::PlayerNotices::TakeAll(), std::vector<std::string>{PatchMgr::kOfflineNotice});
            EXPECT_FALSE(log_->Contains("版本已更新"));
        } else {
            ASSERT_TRUE(
                FramesUntil([&] { return log_->Contains("版本已更新，请重新下载安装包 \n HTTP 426"); }));
            // Proving that nothing happens needs time for it to happen: 30 more frames must pass
            // without an announcement.
            Frames(30);
            EXPECT_TRUE(overs_.empty());
            EXPECT_FALSE(log_->Contains("Patch over ok"));
        }
        // Hits lists requests for files and not the version check, so this says that no manifest
        // or patch file was asked for after the failure.
        EXPECT_TRUE(server.Hits().empty());
        // A notice left over here would spoil the exact comparison of the next round.
        game::PlayerNotices::Clear();
    }
}

TEST_F(PatchTest, LongAnswersAndSlowServersDoNotHoldTheStart) {
    PatchTestServer server;
    // A version answer far over the limit is refused, not read into memory or logged whole.
    server.SetVersionAnswer(std::string(PatchMgr::kMaxListBytes + 1, 'x'));
    PatchMgr::SetPatchServer(server.Base());
    StartGame(true, false);
    ASSERT_TRUE(WaitOver());
    EXPECT_TRUE(Warned("the answer is larger than"));
    // A log line that quoted the answer would be far longer than this bound.
    for (const auto& e : log_->Entries()) EXPECT_LT(e.text.size(), 2000u);

    // A manifest that trickles a byte at a time, each well within the read time-out, and one
    // that stops after its first bytes: the deadline of the whole step ends both.
    server.SetVersionAnswer(server.PatchBase());
    // At 50 ms a byte the padding alone takes 250 seconds. The heading lines and the one row make
    // 55 bytes, so the stall after 60 comes when the list already looks whole; even then the
    // unfinished answer must end in the offline notice.
    server.SetFile("mainfest.csv", Manifest({{"a.txt", "m", "1"}}) + std::string(5000, '#'));
    for (const Fault fault : {Fault{-1, -1, 50}, Fault{-1, 60, 0}}) {
        SCOPED_TRACE(fault.trickleMs ? "trickling" : "stalled");
        server.SetFault("mainfest.csv", fault);
        Restart(RepoAssets());
        PatchMgr::SetPatchServer(server.Base());
        PatchMgr::SetPatchDeadlineSeconds(0.5);
        const auto start = std::chrono::steady_clock::now();
        StartGame(true, false);
        ASSERT_TRUE(WaitOver());
        // Leaves room above the half-second deadline for a slow machine, while still far below
        // what waiting for the trickle would take.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
        EXPECT_EQ(overs_, std::vector<int>{1});
        EXPECT_TRUE(game::PlayerNotices::Pending());
        game::PlayerNotices::Clear();
    }
}

TEST_F(PatchTest, ReleaseModeCopiesChangedAndMd5LessEntriesAndNothingOutsideTheFolder) {
    testing_support::TempDir root;
    const std::string pkg = root.path() + "/pkg";
    const std::string outsideAbs = root.path() + "/abs.txt";
    for (const char* name : {"same.txt", "changed.txt", "nomd5.txt", "sub/new.txt", "link/in.txt"})
        testing_support::WriteFile(pkg, name, std::string("packaged ") + name);
    testing_support::WriteFile(root.path(), "escape.txt", "outside the package");
    testing_support::WriteFile(root.path(), "abs.txt", "outside the package");
    // One row for each decision: same.txt has an equal MD5 and stays, changed.txt differs,
    // nomd5.txt has no MD5 on either side and is copied because two empty values prove nothing,
    // and sub/new.txt is unknown to the device. The last three would leave the folder by a parent
    // step, an absolute path and a link.
    testing_support::WriteFile(pkg, "mainfest.csv",
                               Manifest({{"same.txt", "m1", "18"},
                                         {"changed.txt", "m2-new", "21"},
                                         {"nomd5.txt", "", "19"},
                                         {"sub/new.txt", "m4", "21"},
                                         {"../escape.txt", "m5", "19"},
                                         {outsideAbs, "m6", "19"},
                                         {"link/in.txt", "m7", "19"}}));
    // The device: an older manifest, its files, and a link inside the folder that leads out of it.
    testing_support::TempDir elsewhere;
    testing_support::WriteFile(
        Doc(), "mainfest.csv",
        Manifest({{"same.txt", "m1", "3"}, {"changed.txt", "m2-old", "3"}, {"nomd5.txt", "", "3"}}));
    for (const char* name : {"same.txt", "changed.txt", "nomd5.txt"})
        testing_support::WriteFile(Doc(), name, "old");
    // The name link/in.txt looks harmless as text; it is this link on the device that turns it
    // into a path outside the folder.
    fs::create_symlink(elsewhere.path(), Doc() + "link");

    // Makes the prepared folder the packaged assets of the new engine; the device files written
    // above are kept.
    Restart(pkg);
    PatchMgr::SetPatchServer("");  // no version check: the copy is what is looked at
    StartGame(true, true);
    ASSERT_TRUE(WaitOver());
    EXPECT_EQ(overs_, std::vector<int>{1});

    // The packaged text differs from "old", so the content shows whether a copy took place.
    EXPECT_EQ(Slurp(Doc() + "same.txt"), "old");
    EXPECT_EQ(Slurp(Doc() + "changed.txt"), "packaged changed.txt");
    EXPECT_EQ(Slurp(Doc() + "nomd5.txt"), "packaged nomd5.txt");
    EXPECT_EQ(Slurp(Doc() + "sub/new.txt"), "packaged sub/new.txt");
    // From AssetsAndroid, "../escape.txt" would land directly in the data folder.
    EXPECT_FALSE(fs::exists(data_->path() + "/escape.txt"));
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
    EXPECT_EQ(Slurp(outsideAbs), "outside the package");
    for (const auto& name : {std::string("../escape.txt"), outsideAbs, std::string("link/in.txt")})
        EXPECT_TRUE(log_->Contains(eng::LogLevel::Warning,
                                   "[PatchMgr] unsafe file name in the manifest, skipped: " + name))
            << name;
    // No temporary name may remain once the copying is over.
    for (const auto& e : fs::recursive_directory_iterator(Doc()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();

    const std::vector<std::string> labels = {"资源释放中",
                                             "资源释放中：changed.txt",
                                             "资源释放中：nomd5.txt",
                                             "资源释放中：sub/new.txt",
                                             "资源释放完成",
                                             "获得更新列表"};
    // Each search begins at the index of the last find, which turns the list into a check of
    // order: start of the release, the three copied files in manifest order, its end, and then the
    // update list.
    int at = 0;
    for (const auto& l : labels) {
        at = log_->IndexOf(l, at);
        EXPECT_GE(at, 0) << l;
    }
    EXPECT_FALSE(log_->Contains("资源释放中：same.txt"));
}

// The saved manifest tells the next start which files are current. Were it stored before the
// others and the download then broke off, the missing files would count as up to date and never be
// fetched.
TEST_F(PatchTest, TheManifestIsDownloadedLast) {
    PatchTestServer server;
    for (const char* n : {"mainfest.csv", "a", "b"}) server.SetFile(n, std::string("content of ") + n);
    // The manifest is queued first or in the middle, and in each case the remaining files must
    // keep their own order.
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> cases = {
        {{"mainfest.csv", "a", "b"}, {"a", "b", "mainfest.csv"}},
        {{"mainfest.csv", "a"}, {"a", "mainfest.csv"}},
        {{"a", "mainfest.csv", "b"}, {"a", "b", "mainfest.csv"}},
    };
    for (const auto& [queue, expected] : cases) {
        Restart(RepoAssets());
        server.ClearHits();
        std::vector<DownloadFileInfo> files;
        // Length 0 and an empty MD5 leave a file without those checks: the manifest's 23 bytes are
        // accepted although the entry says 0.
        for (const auto& n : queue) files.push_back({n, 0, ""});
        Downloader(server, files).DownLoadPatchFiles();
        ASSERT_TRUE(WaitOver());
        EXPECT_EQ(Order(server.Hits()), expected);
        EXPECT_EQ(Slurp(Doc() + "mainfest.csv"), "content of mainfest.csv");
    }
}

TEST_F(PatchTest, APartialFileIsResumedByARangeAndACompleteOneIsNotFetchedAgain) {
    PatchTestServer server;
    const std::string big = Bytes(1000, 1), done = Bytes(300, 2);
    server.SetFile("big.bin", big);
    server.SetFile("done.bin", done);
    // What earlier starts left: part of one file, all of another, and an older copy of the first.
    testing_support::WriteFile(Doc(), "big.bin.part", big.substr(0, 400));
    testing_support::WriteFile(Doc(), "done.bin.part", done);
    testing_support::WriteFile(Doc(), "big.bin", "the version before");

    PatchMgr& mgr =
        Downloader(server, {{"done.bin", 300, eng::Md5::Hex(done)}, {"big.bin", 1000, eng::Md5::Hex(big)}});
    // Written from the server's hit callback and read by the test, hence atomic; -1 means that no
    // range request was seen.
    std::atomic<std::int64_t> currentAtRange{-1}, totalAtRange{-1};
    server.OnHit([&](const patch_test::Hit& h) {
        // The length probe carries no range, so this catches the moment when the rest of the file
        // is requested, after the 400 bytes on disk have been counted.
        if (h.name == "big.bin" && !h.range.empty()) {
            currentAtRange = mgr.curDownloadedLength.load();
            totalAtRange = mgr.curTotalDownloadedLength.load();
        }
    });
    mgr.DownLoadPatchFiles();
    ASSERT_TRUE(FramesUntil([&] { return mgr.patchMode == EnumPatchMode::PatchOver; }));
    // The total covers both files, 300 + 1000, though just 600 bytes had to be sent. The current
    // count belongs to the last file, and index has moved past both.
    EXPECT_EQ(mgr.curTotalDownloadedLength.load(), 1300);
    EXPECT_EQ(mgr.curDownloadedLength.load(), 1000);
    EXPECT_EQ(mgr.index.load(), 2);
    ASSERT_TRUE(WaitOver());
    // The callback refers to locals that are destroyed before the server is, so it is taken out
    // while they still exist.
    server.OnHit(nullptr);

    EXPECT_EQ(currentAtRange.load(), 400);
    EXPECT_EQ(totalAtRange.load(), 700) << "the complete file's length counts too";
    std::vector<std::string> ranges;
    for (const auto& h : server.Hits()) ranges.push_back(h.name + ":" + h.range);
    // big.bin is asked for twice, once for its length and once from byte 400 on; done.bin needs no
    // body, as its 300 bytes are already there.
    EXPECT_EQ(ranges, (std::vector<std::string>{"done.bin:", "big.bin:", "big.bin:bytes=400-"}))
        << "a complete file only gets the length probe";
    EXPECT_EQ(Slurp(Doc() + "big.bin"), big);
    EXPECT_EQ(Slurp(Doc() + "done.bin"), done);
    // A finished download may not leave its partial file, which a later start would take for
    // something to resume.
    EXPECT_FALSE(fs::exists(Doc() + "big.bin.part"));
    EXPECT_FALSE(fs::exists(Doc() + "done.bin.part"));
}

TEST_F(PatchTest, AnUpdateReplacesTheFileOnTheDeviceWhole) {
    PatchTestServer server;
    const std::string now = Bytes(700, 7);
    server.SetFile("table.csv", now);
    // The old copy is once shorter and once longer than the new 700 bytes. Resuming from the
    // shorter would keep 300 wrong bytes, and writing over the longer in place would leave 200 old
    // ones at the end.
    for (const std::string& before : {Bytes(300, 8), Bytes(900, 9)}) {
        SCOPED_TRACE(before.size());
        Restart(RepoAssets());
        server.ClearHits();
        testing_support::WriteFile(Doc(), "table.csv", before);
        Downloader(server, {{"table.csv", 700, eng::Md5::Hex(now)}}).DownLoadPatchFiles();
        ASSERT_TRUE(WaitOver());
        EXPECT_EQ(eng::Md5::HexOfFile(Doc() + "table.csv"), eng::Md5::Hex(now));
        for (const auto& h : server.Hits())
            EXPECT_EQ(h.range, "") << "the old file is not a part of the new one";
        EXPECT_FALSE(log_->Contains("MD5 mismatch"));
    }
    // A server that sends more than the manifest says is cut off and the old file stays.
    Restart(RepoAssets());
    testing_support::WriteFile(Doc(), "table.csv", "old");
    // The server still offers 700 bytes. With no MD5 in the entry, the listed length of 500 is the
    // sole ground for refusing them.
    Downloader(server, {{"table.csv", 500, ""}}).DownLoadPatchFiles();
    ASSERT_TRUE(WaitOver());
    EXPECT_EQ(Slurp(Doc() + "table.csv"), "old");
    EXPECT_FALSE(fs::exists(Doc() + "table.csv.part"));
    EXPECT_TRUE(
        log_->Contains(eng::LogLevel::Warning,
                       "[PatchMgr] table.csv is 700 bytes on the server, more than the 500 expected"));
}

TEST_F(PatchTest, AnMd5MismatchRemovesTheFileAndHoldsBackTheManifest) {
    PatchTestServer server;
    server.SetFile("good.bin", "good");
    server.SetFile("bad.bin", "tampered");
    server.SetFile("mainfest.csv", "new manifest");
    testing_support::WriteFile(Doc(), "mainfest.csv", "old manifest");
    // "tampered" and "original" are both 8 bytes long, so the length check passes and the MD5 has
    // to catch the difference.
    Downloader(server, {{"mainfest.csv", 12, ""},
                        {"good.bin", 4, eng::Md5::Hex("good")},
                        {"bad.bin", 8, eng::Md5::Hex("original")}})
        .DownLoadPatchFiles();
    ASSERT_TRUE(WaitOver());
    EXPECT_EQ(Slurp(Doc() + "good.bin"), "good");
    EXPECT_FALSE(fs::exists(Doc() + "bad.bin"));
    EXPECT_TRUE(log_->Contains(eng::LogLevel::Warning,
                               "[PatchMgr] MD5 mismatch, the file is removed to be fetched again: bad.bin"));
    EXPECT_EQ(Slurp(Doc() + "mainfest.csv"), "old manifest")
        << "the device's manifest must not claim the bad file";
    // The manifest was queued first but is not even requested: it is put off to the end and then
    // dropped because of the bad file.
    EXPECT_EQ(Order(server.Hits()), (std::vector<std::string>{"good.bin", "bad.bin"}));
}

TEST_F(PatchTest, AFaultyFileIsGivenUpAndTheNextOneStillComes) {
    PatchTestServer server;
    server.SetFile("next.bin", "next");
    server.SetFile("dropped.bin", Bytes(5000, 3));
    server.SetFile("stalled.bin", Bytes(5000, 4));
    // Of the 5000 bytes, one file loses its connection after 2000 and the other falls silent after
    // 100. missing.bin is not set on the server at all.
    server.SetFault("dropped.bin", Fault{2000, -1});
    server.SetFault("stalled.bin", Fault{-1, 100});
    struct Case {
        const char* name;
        std::string warningStart;
        bool leavesPart;
    };
    const Case cases[] = {
        {"missing.bin", "[PatchMgr] cannot reach missing.bin: ", false},
        {"dropped.bin", "[PatchMgr] download of dropped.bin failed: ", true},
        {"stalled.bin", "[PatchMgr] download of stalled.bin failed: ", true},
    };
    for (const auto& c : cases) {
        Restart(RepoAssets());
        PatchMgr& mgr = Downloader(server, {{c.name, 5000, ""}, {"next.bin", 4, ""}});
        // Set before the thread starts; it is what ends the stalled file, and it keeps the round
        // well within 4 seconds.
        mgr.downloadTimeoutMs = 300;
        const auto start = std::chrono::steady_clock::now();
        mgr.DownLoadPatchFiles();
        ASSERT_TRUE(WaitOver()) << c.name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, 4s) << c.name;
        EXPECT_EQ(Slurp(Doc() + "next.bin"), "next") << c.name;
        // Whatever arrived before the failure is kept for a later resume, while a file that was
        // never reached leaves nothing behind.
        EXPECT_EQ(fs::exists(Doc() + c.name + ".part"), c.leavesPart) << c.name;
        EXPECT_FALSE(fs::exists(Doc() + c.name)) << c.name;
        bool warned = false;
        // Tests for a prefix, because the text after the colon depends on how the connection
        // failed.
        for (const auto& e : log_->Entries())
            warned |= e.level == eng::LogLevel::Warning && e.text.rfind(c.warningStart, 0) == 0;
        EXPECT_TRUE(warned) << c.name;
    }
}

TEST_F(PatchTest, ADroppedConnectionIsResumedByTheNextDownload) {
    PatchTestServer server;
    const std::string content = Bytes(6000, 5);
    server.SetFile("big.bin", content);
    server.SetFile("mainfest.csv", "new manifest");
    server.SetFault("big.bin", Fault{2500, -1});
    const std::vector<DownloadFileInfo> queue = {{"mainfest.csv", 12, ""},
                                                 {"big.bin", 6000, eng::Md5::Hex(content)}};

    Downloader(server, queue).DownLoadPatchFiles();
    ASSERT_TRUE(WaitOver());
    // How much reaches the disk before the drop depends on buffering, so the test reads the real
    // size and builds the expected range from it.
    const auto part = Slurp(Doc() + "big.bin.part");
    ASSERT_TRUE(part.has_value());
    EXPECT_FALSE(fs::exists(Doc() + "big.bin"));
    ASSERT_GT(part->size(), 0u);
    ASSERT_LT(part->size(), content.size());
    // The partial file must be an exact beginning of the content, or appending the rest would give
    // a damaged file.
    EXPECT_EQ(*part, content.substr(0, part->size()));
    // One failed file holds back the manifest, so the next start still knows that something is
    // missing.
    EXPECT_FALSE(fs::exists(Doc() + "mainfest.csv"));

    server.ClearFaults();
    server.ClearHits();
    Restart(RepoAssets());
    Downloader(server, queue).DownLoadPatchFiles();
    ASSERT_TRUE(WaitOver());
    std::vector<std::string> ranges;
    for (const auto& h : server.Hits()) ranges.push_back(h.name + ":" + h.range);
    // big.bin is probed and then fetched from where it stopped. The manifest, with no part on
    // disk, gets a probe and a full request, and both come last.
    EXPECT_EQ(ranges,
              (std::vector<std::string>{"big.bin:", "big.bin:bytes=" + std::to_string(part->size()) + "-",
                                        "mainfest.csv:", "mainfest.csv:"}));
    EXPECT_EQ(Slurp(Doc() + "big.bin"), content);
    EXPECT_EQ(Slurp(Doc() + "mainfest.csv"), "new manifest");
}

TEST_F(PatchTest, TheEndIsAnnouncedInTheFirstFrameAfterTheThreadFinishes) {
    PatchTestServer server;
    server.SetFile("a.bin", "aaaa");
    PatchMgr& mgr = Downloader(server, {{"a.bin", 4, ""}});
    mgr.DownLoadPatchFiles();
    EXPECT_EQ(mgr.patchMode.load(), EnumPatchMode::Patching);
    EXPECT_EQ(mgr.downloadTotalCount, 1);
    const auto end = std::chrono::steady_clock::now() + 10s;
    // Sleeps without running frames, so the thread can finish while the main thread has had no
    // chance to announce anything.
    while (mgr.patchMode != EnumPatchMode::PatchOver && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(1ms);
    ASSERT_EQ(mgr.patchMode.load(), EnumPatchMode::PatchOver);
    EXPECT_TRUE(mgr.downloadStatus.load());
    EXPECT_TRUE(overs_.empty()) << "only the main thread announces";
    Frames(1);
    EXPECT_EQ(overs_, std::vector<int>{1});
    EXPECT_TRUE(log_->Contains(eng::LogLevel::Info, "更新完成..."));
    EXPECT_TRUE(log_->Contains(eng::LogLevel::Warning, "End DownLoadPatchFiles Thread"));
    // The frame that announces also disposes of the manager, so mgr is not used from here on.
    EXPECT_FALSE(PatchMgr::HasInstance());
    // Further frames must not announce the end a second time.
    Frames(3);
    EXPECT_EQ(overs_, std::vector<int>{1});
}

TEST_F(PatchTest, ProgressIsShownWhileDownloadingAndDisposeStopsTheThreadPromptly) {
    PatchTestServer server;
    server.SetFile("stalled.bin", Bytes(3000, 6));
    // The server stops halfway, at 1500 of 3000 bytes, which holds the progress text still long
    // enough to be compared exactly.
    server.SetFault("stalled.bin", Fault{-1, 1500});
    PatchMgr& mgr = Downloader(server, {{"stalled.bin", 3000, ""}});
    // Far longer than the 2 seconds allowed below, so a Dispose that waited for the read to time
    // out would fail.
    mgr.downloadTimeoutMs = 10000;
    std::vector<std::string> label;
    mgr.PatchLabel = [&](const std::string& t) { label.push_back(t); };
    mgr.DownLoadPatchFiles();
    // The lines give the file's name, its bytes so far against its length, and the number of the
    // current file out of the total.
    const std::string progress = "正在下载：stalled.bin\n已经下载：1500/3000\n已经下载个数：1/1\n";
    ASSERT_TRUE(FramesUntil([&] { return log_->Contains(eng::LogLevel::Info, progress); }));
    EXPECT_EQ(label.back(), progress);
    const auto start = std::chrono::steady_clock::now();
    mgr.Dispose();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_EQ(label.back(), "") << "disposing empties the label";
    EXPECT_FALSE(mgr.downloadThread.joinable());
    // A disposed manager must stay silent, as ending early is not the same as finishing the patch.
    Frames(3);
    EXPECT_TRUE(overs_.empty());
}

TEST_F(PatchTest, AFullPatchDownloadsWhatChangedSkipsHostileNamesAndWritesTheManifestLast) {
    PatchTestServer server;
    const std::string outsideAbs = data_->path() + "/abs.txt";
    // Two good rows are mixed with three that lead out of the folder. "sub/../../evil2.txt" goes
    // down one level and up two, so it would end beside AssetsAndroid in the data folder.
    const std::string manifest = Manifest({{"ok.txt", eng::Md5::Hex("ok"), "2"},
                                           {"sub/two.txt", eng::Md5::Hex("two"), "3"},
                                           {"../evil.txt", "e1", "4"},
                                           {outsideAbs, "e2", "4"},
                                           {"sub/../../evil2.txt", "e3", "4"}});
    server.SetFile("mainfest.csv", manifest);
    server.SetFile("ok.txt", "ok");
    server.SetFile("sub/two.txt", "two");
    PatchMgr::SetPatchServer(server.Base());
    StartGame(true, false);
    ASSERT_TRUE(WaitOver());
    EXPECT_EQ(overs_, std::vector<int>{1});
    EXPECT_TRUE(log_->Contains(eng::LogLevel::Info, "Patch over ok"));
    EXPECT_EQ(Slurp(Doc() + "ok.txt"), "ok");
    EXPECT_EQ(Slurp(Doc() + "sub/two.txt"), "two");
    // Stored exactly as served, refused rows included; the refusals do not count as failed
    // downloads that would hold it back.
    EXPECT_EQ(Slurp(Doc() + "mainfest.csv"), manifest);
    EXPECT_FALSE(fs::exists(data_->path() + "/evil.txt"));
    EXPECT_FALSE(fs::exists(data_->path() + "/evil2.txt"));
    EXPECT_FALSE(fs::exists(outsideAbs));
    for (const auto& h : server.Hits()) EXPECT_EQ(h.name.find("evil"), std::string::npos) << h.name;
    // Counted rather than just looked for, so the warning may not be repeated for the same row.
    EXPECT_EQ(log_->Count(eng::LogLevel::Warning,
                          "[PatchMgr] unsafe file name in the manifest, skipped: ../evil.txt"),
              1);
    EXPECT_EQ(server.Form().at("zone_type"), "0");

    // The next start finds everything current and fetches only the manifest.
    server.ClearHits();
    // The saved manifest lists the same MD5 values as the server's, so no file counts as changed.
    // Order folds the probe and the body into the single name expected here.
    Restart(RepoAssets());
    PatchMgr::SetPatchServer(server.Base());
    StartGame(true, false);
    ASSERT_TRUE(WaitOver());
    EXPECT_EQ(Order(server.Hits()), std::vector<std::string>{"mainfest.csv"});
}

}  // namespace
