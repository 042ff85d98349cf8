#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/async/Task.h"
#include "game/config/OrderedMap.h"
#include "game/framework/SingletonComponent.h"
#include "game/patch/DownloadFileInfo.h"

namespace eng {
class HttpClient;
struct HttpResponse;
}  // namespace eng

namespace game {

enum class EnumPatchMode {
    Null = 0,
    ReleaseList = 1,
    Release = 2,
    ReleaseOver = 3,
    PatchList = 4,
    Patching = 5,
    PatchOver = 6
};
enum class EnumPatchStatus {
    CheckVersion = 0,
    CheckPatchList = 1,
    ConfirmDownloadPatch = 2,
    DownloadPatch = 3,
    Done = 4
};
enum class EnumPatchResult {
    Succeeded = 0,
    FailedDownloadRemoteVersion = 1,
    FailedNeedReinstall = 2,
    FailedDownloadPatchList = 3,
    FailedParsePatchList = 4,
    FailedDownloadPatch = 5,
    FailedUnknown = 6
};
enum class EnumFilePatchStatus { NotPatched = 0, Patched = 1, Deleted = 2 };
enum class EnumLauncherStatus {
    LoadGameLauncher = 0,
    LoadCommon = 1,
    LoadMain = 2,
    PreloadResource = 3,
    Done = 4
};
enum class EnumLauncherResult { Succeeded = 0, Failed = 1 };
enum class EnumCopySyncLoadFileResult { Succeeded = 0, Failed = 1 };
enum class EnumCopySyncLoadFileStatus { CopyFile = 0, Done = 1 };

// Brings the device's copy of the asset files up to date before the game starts: copies what the
// package carries and the device lacks, asks the patch server for the version and downloads patch
// files on a background thread. Announces EID_PatchMgrOver with 1 when it is done.
class PatchMgr : public SingletonComponent<PatchMgr> {
    ENG_COMPONENT(PatchMgr)
public:
    using ManifestEntry = OrderedMap<std::string>;
    using Manifest = OrderedMap<ManifestEntry>;

    static constexpr const char* kDefaultPatchServer = "http://127.0.0.1:8080";
    static constexpr const char* kVersionPath = "/patching/getVersionUrl";
    static constexpr const char* kManifestName = "mainfest.csv";

    // The patch server's base address (the version endpoint lies below it). Set once at start-up;
    // an explicit setting wins over the package's "updateurl.csv". Empty switches the check off.
    static void SetPatchServer(std::string base);
    static std::string PatchServer();
    static void ResetPatchServer();

    // The whole patch step, downloads included, ends by this time after it starts: a slow, silent
    // or trickling server never holds the game at start-up. Set once at start-up.
    static constexpr double kDefaultDeadlineSeconds = 60.0;
    static void SetPatchDeadlineSeconds(double seconds);
    static double PatchDeadlineSeconds();
    // The version answer and the manifest are short texts; longer answers are refused.
    static constexpr std::int64_t kMaxListBytes = 1 << 20;
    // A patch file whose manifest line gives no length may be at most this long.
    static constexpr std::int64_t kDefaultMaxFileBytes = std::int64_t{64} << 20;
    // The version endpoint answers with this status when the installed package is too old to be
    // patched: only then is the player asked to reinstall.
    static constexpr int kReinstallStatus = 426;
    // Shown to the player when the server cannot be used; the game goes on with its files.
    static constexpr const char* kOfflineNotice =
        "The update server could not be reached; the game goes on with the files on this device";

    // What a download resumed from byte `from` does with an answer's headers: append to the part
    // already on disk, start the file over (the server sent all of it), or refuse the answer.
    enum class ResumeAction { Append, Restart, Refuse };
    static ResumeAction ResumeFrom(std::int64_t from, const eng::HttpResponse& head);

    PatchMgr();
    ~PatchMgr() override;

    std::atomic<EnumPatchMode> patchMode{EnumPatchMode::Null};
    std::atomic<bool> downloadStatus{false};
    std::thread downloadThread;
    std::atomic<int> index{0};
    int downloadTotalCount = 0;
    std::int64_t TotalDownloadLength = 0;
    std::atomic<std::int64_t> curTotalDownloadedLength{0};
    std::atomic<std::int64_t> curDownloadedLength{0};
    std::string CurDownloadFileName() const;
    // Owned by the download thread while it runs.
    std::deque<DownloadFileInfo> DownloadFileInfoQueue;
    int linestart = 1;
    int rowstart = 1;
    std::string splitword = ",";
    std::string m_strResourceServerURL;
    std::string moviePath = "HeroVideo.mp4";
    std::string m_strGameVersion = "1.0.1";
    std::string m_strPatchURL;
    std::string m_strLastPatchURL;
    std::string m_strZoneType;
    // Where progress texts go; none unless one is attached.
    std::function<void(const std::string&)> PatchLabel;
    std::string patchStringBuilder;
    static std::string m_strOsType() { return "0"; }

    // Network time-outs of the download and the pause after a failed file (tests shorten them).
    int downloadTimeoutMs = 10000;
    int failurePauseMs = 1000;
    int requestTimeoutMs = 10000;
    std::int64_t maxFileBytes = kDefaultMaxFileBytes;

    void Init() override;
    void CheckAndriodRleaseMode();

    eng::Task<void> FirstRelease();
    eng::Task<void> getVersionAndUrl();
    eng::Task<void> ReadUpdateFile();
    eng::Task<void> ReadFileList();
    eng::Task<void> ReleaseToAndroid();
    eng::Task<void> getVersionUrl();
    // After a good version answer: reads the server's manifest and downloads what changed.
    eng::Task<void> ReadPatchList();

    void DownLoadPatchFiles();
    void DownFileThread();
    void SetPatchLable(const std::string& text);

    void Update() override;
    void Dispose() override;
    void OnDestroy() override;

    Manifest getData(const std::string& text) const;

    // The path of `fileName` inside `folder`, or nothing when the name would leave the folder.
    static std::optional<std::string> SafePathIn(const std::string& folder, const std::string& fileName);
    // Address of a patch file on the server.
    std::string PatchFileUrl(const std::string& fileName) const;

private:
    void StopPatchRoutines();
    void StopDownloadThread();
    // Queues the entries of `source` that `device` lacks or holds with another or no MD5.
    void QueueChanged(const Manifest& source, const Manifest* device);
    void Finish();
    // The server cannot be used (no answer, an error status, too long, too slow): the player is
    // told and the game starts with the files it has.
    void GoOnOffline(const std::string& why);
    bool DownloadOne(const DownloadFileInfo& info, const std::string& url, const std::string& local);
    bool VerifyAndPlace(const DownloadFileInfo& info, const std::string& part, const std::string& local);
    void Pause(int ms);
    // Milliseconds left before the deadline of the patch step (at least 1 while time is left).
    int RemainingMs() const;
    bool PastDeadline() const;

    std::chrono::steady_clock::time_point deadline_{};
    bool routinesStopped_ = false;
    std::string versionAnswer_;
    std::string lastLabel_;
    mutable std::mutex nameMutex_;
    std::string curDownloadFileName_;  // guarded by nameMutex_

    // Set before the download thread starts and read-only while it runs.
    std::unique_ptr<eng::HttpClient> downloadClient_;
    std::string downloadDir_;
    std::optional<std::string> pendingManifest_;

    std::mutex threadMutex_;
    std::condition_variable threadCv_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> threadDone_{false};
};

}  // namespace game
