/*
 * Brings the files on the device up to date before the game starts. Coroutines optionally copy
 * files out of the package, ask a server for the patch address and compare its manifest with the
 * device's; what differs goes into a queue. A worker thread then owns that queue and downloads it,
 * while Update shows progress, watches one deadline for the online part and closes the step.
 * Success, a failed request and a passed deadline all end in an announcement followed by Dispose,
 * so the start of the game does not depend on the server.
 */
#include "game/patch/PatchMgr.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "engine/assets/AssetLoader.h"
#include "engine/async/Awaitables.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/crypto/Md5.h"
#include "engine/net/HttpClient.h"
#include "engine/storage/Prefs.h"
#include "game/data/FileSystem.h"
#include "game/framework/CoreEvent.h"
#include "game/framework/ECoreEventType.h"
#include "game/framework/EventMgr.h"
#include "game/framework/GameMgr.h"
#include "game/ui/PlayerNotices.h"

namespace game {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> g_patchServer;  // explicit setting; none = built-in address
double g_deadlineSeconds = PatchMgr::kDefaultDeadlineSeconds;

// A text from the server, cut short for a log line.
std::string Excerpt(std::string_view text) {
    constexpr std::size_t kMax = 200;
    if (text.size() <= kMax) return std::string(text);
    return std::string(text.substr(0, kMax)) + "… (" + std::to_string(text.size()) + " bytes)";
}

std::string TrimSlashes(std::string s) {
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

// Reads a file given as a path or a "file://" address; nothing (and no message) when it cannot.
std::optional<std::string> ReadAddress(const std::string& address) {
    std::string path = address;
    if (path.rfind("file://", 0) == 0) path = path.substr(7);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A read error part way through gives nothing rather than a shortened text that would be
    // parsed as a whole manifest.
    if (in.bad()) return std::nullopt;
    return s;
}

// getData stores the line of column names as an entry like the others, so whoever walks a manifest
// or the queue has to skip these keys.
bool IsHeaderKey(const std::string& key) {
    return key == "FileName" || key == "string";
}

// Compares without regard to case, since hex digests may be written either way. The casts keep
// negative char values away from tolower, where they are undefined.
bool SameMd5(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The whole text must be a number that is not negative: "40" gives 40, while "40x", "-5", an empty
// text and an overflow give 0. DownloadOne takes 0 as an unknown length and falls back to the
// general size limit.
std::int64_t ParseLength(const std::string& s) {
    std::int64_t v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || v < 0) return 0;
    return v;
}

// Lines end at "\n", "\r\n" or "\r"; reading stops at the first empty line.
std::vector<std::string_view> ManifestLines(std::string_view text) {
    // The views point into text, which must outlive them.
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t j = i;
        while (j < text.size() && text[j] != '\n' && text[j] != '\r') ++j;
        if (j == i) break;
        out.push_back(text.substr(i, j - i));
        // "\r\n" has to be taken as one line end. For "a\r\nb", j is 1 and i becomes 3; stepping
        // to 2 would find an empty line at the "\n" and end the reading there.
        i = (j + 1 < text.size() && text[j] == '\r' && text[j + 1] == '\n') ? j + 2 : j + 1;
    }
    return out;
}

// Splits with no quoting rules and keeps empty cells: "a,,b" gives three. There is at least one
// cell even for an empty line, which lets getData read cells[0] unchecked. The views point into
// the caller's text.
std::vector<std::string_view> Cells(std::string_view line, char sep) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t pos = line.find(sep, start);
        if (pos == std::string_view::npos) {
            out.push_back(line.substr(start));
            return out;
        }
        out.push_back(line.substr(start, pos - start));
        start = pos + 1;
    }
}

void Announce() {
    // What the patch step wrote is served from now on.
    if (eng::Engine::Exists() && eng::Engine::Get().assets().initialized())
        eng::Engine::Get().assets().Refresh();
    // Sent after the refresh, so that a listener which starts loading at once already gets the
    // patched files.
    EventMgr::DispatchEvent(CoreEvent<int>(ECoreEventType::EID_PatchMgrOver, 1));
}

}  // namespace

// An empty base is a setting too: Init then leaves the address empty, updateurl.csv is not allowed
// to replace it, and the version check ends without a request.
void PatchMgr::SetPatchServer(std::string base) {
    g_patchServer = TrimSlashes(std::move(base));
}
std::string PatchMgr::PatchServer() {
    return g_patchServer ? *g_patchServer : std::string(kDefaultPatchServer);
}
void PatchMgr::ResetPatchServer() {
    g_patchServer.reset();
    g_deadlineSeconds = kDefaultDeadlineSeconds;
}
// Zero, negative, infinite and NaN values fall back to the default. A deadline already running
// does not move; the new value counts from the next Init or the next instance.
void PatchMgr::SetPatchDeadlineSeconds(double seconds) {
    g_deadlineSeconds = std::isfinite(seconds) && seconds > 0 ? seconds : kDefaultDeadlineSeconds;
}
double PatchMgr::PatchDeadlineSeconds() {
    return g_deadlineSeconds;
}

int PatchMgr::RemainingMs() const {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
    // Less than a millisecond left also gives 0 although PastDeadline is still false, so callers
    // raise the result to at least 1 before using it as a timeout.
    if (left.count() <= 0) return 0;
    return static_cast<int>(std::min<std::int64_t>(left.count(), std::numeric_limits<int>::max()));
}

bool PatchMgr::PastDeadline() const {
    return std::chrono::steady_clock::now() >= deadline_;
}

// Decides from the response head how the body fits a part file of from bytes. With from = 1000, a
// 206 starting at 1000 is appended, a 206 starting at 900 is refused because 100 bytes would be
// written twice, and a 200 carries the whole file, so the part starts over. With nothing on disk a
// plain 200 is the one accepted answer.
PatchMgr::ResumeAction PatchMgr::ResumeFrom(std::int64_t from, const eng::HttpResponse& head) {
    if (head.status < 200 || head.status >= 300) return ResumeAction::Refuse;
    if (from <= 0) return head.status == 200 ? ResumeAction::Append : ResumeAction::Refuse;
    if (head.status == 200) return ResumeAction::Restart;
    if (head.status == 206 && head.rangeStart == from) return ResumeAction::Append;
    return ResumeAction::Refuse;
}

namespace {
std::chrono::steady_clock::time_point DeadlineFromNow() {
    return std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                  std::chrono::duration<double>(g_deadlineSeconds));
}
}  // namespace

// The deadline is set here as well as in Init, so the time checks have a meaningful value before
// Init has run.
PatchMgr::PatchMgr() : deadline_(DeadlineFromNow()) {
    patchStringBuilder.reserve(1024);
}
// The worker runs on this object, and destroying a std::thread that is still joinable ends the
// process. After an earlier stop the call does nothing.
PatchMgr::~PatchMgr() {
    StopDownloadThread();
}

// Returns a copy made under the lock, because the worker assigns a new name for each file.
std::string PatchMgr::CurDownloadFileName() const {
    std::lock_guard lock(nameMutex_);
    return curDownloadFileName_;
}

void PatchMgr::Init() {
    eng::Prefs& prefs = eng::Engine::Get().prefs();
    m_strZoneType = prefs.HasKey("zone_type") ? prefs.GetString("zone_type") : "0";
    const std::string server = PatchServer();
    m_strResourceServerURL = server.empty() ? std::string() : server + kVersionPath;
    // Both values are renewed before a routine starts: a flag left from an earlier stop would end
    // the new routines at their first check, and an old deadline could already have passed.
    routinesStopped_ = false;
    deadline_ = DeadlineFromNow();
    if (GameMgr::HasInstance() && GameMgr::Instance().PatchMode) {
        CheckAndriodRleaseMode();
        return;
    }
    // Without patch mode the step is over at once. Listeners still get their event, and it goes
    // out before Dispose gives up the instance.
    patchMode = EnumPatchMode::PatchOver;
    Announce();
    Dispose();
}

// The release path first copies files from the package to the device and then does the same
// version check as the ordinary path.
void PatchMgr::CheckAndriodRleaseMode() {
    if (GameMgr::HasInstance() && GameMgr::Instance().AndriodRleaseMode)
        StartRoutine(FirstRelease());
    else
        StartRoutine(getVersionAndUrl());
}

eng::Task<void> PatchMgr::FirstRelease() {
    co_await ReadUpdateFile();
    // The manager can be disposed of while a step waits, so the flag is read after each step and
    // the next one does not start on a stopped manager.
    if (routinesStopped_) co_return;
    co_await ReadFileList();
    if (routinesStopped_) co_return;
    co_await ReleaseToAndroid();
    if (routinesStopped_) co_return;
    co_await getVersionUrl();
}

eng::Task<void> PatchMgr::getVersionAndUrl() {
    co_await ReadUpdateFile();
    if (routinesStopped_) co_return;
    co_await getVersionUrl();
}

eng::Task<void> PatchMgr::ReadUpdateFile() {
    std::optional<std::string> text = ReadAddress(FileSystem::LocalPackagePath() + "updateurl.csv");
    co_await eng::NextFrame{};
    // A server named on the command line is the one the player asked for.
    if (text && !g_patchServer) m_strResourceServerURL = *text;
}

eng::Task<void> PatchMgr::ReadFileList() {
    std::optional<std::string> packagedText = ReadAddress(FileSystem::LocalPackagePath() + kManifestName);
    co_await eng::NextFrame{};
    // Without a packaged manifest nothing is queued, and ReleaseToAndroid then has nothing to
    // copy.
    if (!packagedText) co_return;
    Manifest packaged = getData(*packagedText);
    std::optional<std::string> deviceText =
        ReadAddress("file://" + FileSystem::LocalDocumentPath() + kManifestName);
    co_await eng::NextFrame{};
    FileSystem::CreateDirIfNotExist(FileSystem::LocalDocumentPath());
    if (!deviceText) {
        QueueChanged(packaged, nullptr);
    } else {
        Manifest device = getData(*deviceText);
        QueueChanged(packaged, &device);
        device.clear();
    }
    packaged.clear();
}

// Queues the entries of source that the device is not known to have. Only the manifests are
// compared, not the files on disk, which is why the device's manifest may be written only after
// its files have arrived.
void PatchMgr::QueueChanged(const Manifest& source, const Manifest* device) {
    for (const auto& [key, entry] : source) {
        if (IsHeaderKey(key)) continue;
        const std::string* md5 = entry.Find("MD5");
        const std::string md5Text = md5 ? *md5 : std::string();
        // An entry is left out only if both sides give the same MD5 text. With no device manifest,
        // no device entry or no MD5 in source, it is queued.
        if (device && !md5Text.empty()) {
            const ManifestEntry* old = device->Find(key);
            const std::string* oldMd5 = old ? old->Find("MD5") : nullptr;
            if (oldMd5 && *oldMd5 == md5Text) continue;
        }
        if (!SafePathIn(FileSystem::LocalDocumentPath(), key)) {
            eng::Log::Warning("[PatchMgr] unsafe file name in the manifest, skipped: " + key);
            continue;
        }
        const std::string* len = entry.Find("Length");
        // A missing or unreadable length counts as 0, so the total shown during a download can be
        // lower than the real one.
        DownloadFileInfo info{key, len ? ParseLength(*len) : 0, md5Text};
        TotalDownloadLength += info.fileLenghth;
        DownloadFileInfoQueue.push_back(std::move(info));
    }
}

eng::Task<void> PatchMgr::ReleaseToAndroid() {
    const std::string local = FileSystem::LocalDocumentPath();
    const std::string package = FileSystem::PackagePath();
    FileSystem::CreateDirIfNotExist(local);
    SetPatchLable("资源释放中");
    // In this mode Update returns at once, so the deadline does not cut off the copying.
    patchMode = EnumPatchMode::Release;
    while (!DownloadFileInfoQueue.empty()) {
        // Taken out of the queue before the wait below, so no reference into the queue is held
        // across a frame.
        DownloadFileInfo info = std::move(DownloadFileInfoQueue.front());
        DownloadFileInfoQueue.pop_front();
        if (IsHeaderKey(info.fileName)) continue;
        // QueueChanged tested the name against the device folder alone; the source path in the
        // package needs its own test.
        const auto target = SafePathIn(local, info.fileName);
        const auto source = SafePathIn(package, info.fileName);
        if (!target || !source) {
            eng::Log::Warning("[PatchMgr] unsafe file name in the manifest, skipped: " + info.fileName);
            continue;
        }
        std::optional<std::string> bytes = ReadAddress(*source);
        SetPatchLable(fmt::format("资源释放中：{0}", info.fileName));
        // One file is handled per frame, which lets the label with its name be drawn before the
        // write blocks.
        co_await eng::NextFrame{};
        // Written beside the target and renamed into place: an interrupted copy leaves the old file.
        if (bytes) FileSystem::WriteAllBytes(*target, bytes->data(), bytes->size());
    }
    SetPatchLable("资源释放完成");
}

eng::Task<void> PatchMgr::getVersionUrl() {
    SetPatchLable("获得更新列表");
    patchMode = EnumPatchMode::PatchList;
    eng::HttpClient::Fields form{{"zone_type", m_strZoneType}, {"os_type", m_strOsType()}};
    // No server is configured: the step ends without a notice to the player, because nothing has
    // failed.
    if (m_strResourceServerURL.empty()) {
        Announce();
        Dispose();
        co_return;
    }
    // The fourth value is what is left of the whole patch step, so one slow request cannot use
    // more than the remaining time.
    const eng::HttpTimeouts t{requestTimeoutMs, requestTimeoutMs, requestTimeoutMs,
                              std::max(1, RemainingMs())};
    std::shared_ptr<eng::HttpRequestOp> op =
        eng::HttpRequestOp::PostForm(m_strResourceServerURL, std::move(form), t, kMaxListBytes);
    co_await eng::WaitCompletion{op};
    const eng::HttpResponse& answer = op->Response();
    if (!answer.ok && answer.status == kReinstallStatus) {
        // The one answer that means this package cannot be patched any more.
        SetPatchLable("版本已更新，请重新下载安装包 \n " + answer.error);
        op.reset();
        StopPatchRoutines();
        co_return;
    }
    if (!answer.ok) {
        // Copied first, because answer refers into the operation that the next line lets go.
        const std::string why = answer.error;
        op.reset();
        GoOnOffline("the version check failed: " + why);
        co_return;
    }
    versionAnswer_ = answer.body;
    op.reset();
    co_await ReadPatchList();
}

// The shared end for failed requests and for the deadline in Update. It announces and disposes
// just as success does, so the game goes on; the posted notice tells the player, since Dispose
// blanks the label. A running download is cancelled by Dispose, and its part file can be resumed
// later.
void PatchMgr::GoOnOffline(const std::string& why) {
    eng::Log::Warning("[PatchMgr] " + why + "; the game starts with the files on this device");
    PlayerNotices::Post(kOfflineNotice);
    SetPatchLable(kOfflineNotice);
    patchMode = EnumPatchMode::PatchOver;
    Announce();
    Dispose();
}

// The version endpoint answers with the base address of the patch files on its first line; an
// empty answer means there is nothing to patch.
eng::Task<void> PatchMgr::ReadPatchList() {
    // Without a line break find_first_of returns npos and substr takes the whole text, so a single
    // unterminated line works as well.
    std::string url = versionAnswer_.substr(0, versionAnswer_.find_first_of("\r\n"));
    while (!url.empty() && std::isspace(static_cast<unsigned char>(url.back()))) url.pop_back();
    while (!url.empty() && std::isspace(static_cast<unsigned char>(url.front()))) url.erase(url.begin());
    if (url.empty()) {
        Finish();
        co_return;
    }
    std::string origin, path;
    // An answer that is not an address, such as an error page sent with a good status, counts as
    // nothing to patch instead of as a failure.
    if (!eng::HttpClient::SplitUrl(url, origin, path)) {
        eng::Log::Warning("[PatchMgr] the version answer is not a patch address, patching skipped: " +
                          Excerpt(url));
        Finish();
        co_return;
    }
    // PatchFileUrl puts its own slash after the base.
    m_strPatchURL = TrimSlashes(url);

    const eng::HttpTimeouts t{requestTimeoutMs, requestTimeoutMs, requestTimeoutMs,
                              std::max(1, RemainingMs())};
    std::shared_ptr<eng::HttpRequestOp> op =
        eng::HttpRequestOp::Get(PatchFileUrl(kManifestName), t, kMaxListBytes);
    co_await eng::WaitCompletion{op};
    if (!op->Response().ok) {
        const std::string why = op->Response().error;
        op.reset();
        GoOnOffline("the patch list cannot be read: " + why);
        co_return;
    }
    const std::string remoteText = op->Response().body;
    op.reset();
    Manifest remote = getData(remoteText);
    std::optional<std::string> deviceText = ReadAddress(FileSystem::LocalDocumentPath() + kManifestName);
    FileSystem::CreateDirIfNotExist(FileSystem::LocalDocumentPath());
    // FirstRelease uses the same queue and total for the package files; without the reset their
    // bytes would be counted into this download.
    DownloadFileInfoQueue.clear();
    TotalDownloadLength = 0;
    if (deviceText) {
        Manifest device = getData(*deviceText);
        QueueChanged(remote, &device);
    } else {
        QueueChanged(remote, nullptr);
    }
    // The manifest itself is written by the download thread once every file is in place.
    std::erase_if(DownloadFileInfoQueue,
                  [](const DownloadFileInfo& i) { return i.fileName == kManifestName; });
    if (DownloadFileInfoQueue.empty()) {
        Finish();
        co_return;
    }
    // The received text is kept unparsed, so the device gets exactly the manifest the server sent.
    // It is set before the thread starts, which reads it at its end.
    pendingManifest_ = remoteText;
    DownLoadPatchFiles();
}

void PatchMgr::Finish() {
    SetPatchLable("更新完成...");
    patchMode = EnumPatchMode::PatchOver;
    Announce();
    Dispose();
}

std::string PatchMgr::PatchFileUrl(const std::string& fileName) const {
    // Base "b", platform path "p/" and name "x/y.bin" give "b/p/x/y.bin"; the trim avoids a double
    // slash.
    return fmt::format("{0}/{1}/{2}", m_strPatchURL, TrimSlashes(FileSystem::PlatformPath()), fileName);
}

// Gives the path of fileName below folder, or nothing when the name could lead elsewhere. Names
// come from manifests, so every path built from one passes through here before a file is opened.
std::optional<std::string> PatchMgr::SafePathIn(const std::string& folder, const std::string& fileName) {
    // A NUL inside the name would cut it short in C calls such as fopen, which would then open a
    // different file from the one tested.
    if (fileName.empty() || fileName.find('\0') != std::string::npos) return std::nullopt;
    const fs::path name(fileName);
    if (name.is_absolute() || name.has_root_name() || name.has_root_directory()) return std::nullopt;
    bool any = false;
    for (const auto& part : name) {
        // Refused even where the result would stay inside, as in "a/../b".
        if (part == "..") return std::nullopt;
        if (!part.empty() && part != ".") any = true;
    }
    // A name made of "." parts alone names the folder itself.
    if (!any) return std::nullopt;
    // Links inside the folder may still lead out of it.
    std::error_code ec;
    // weakly_canonical resolves links in the part of the path that exists and accepts a tail that
    // does not, so a file yet to be created can be tested.
    const fs::path base = fs::weakly_canonical(fs::path(folder), ec);
    if (ec) return std::nullopt;
    const fs::path full = fs::weakly_canonical(base / name, ec);
    if (ec) return std::nullopt;
    auto b = base.begin(), f = full.begin();
    // Compared part by part, not as text: "/d/files2/a" begins with the text "/d/files", but the
    // part "files2" differs from "files".
    for (; b != base.end(); ++b, ++f) {
        if (b->empty() && std::next(b) == base.end()) break;  // trailing separator
        if (f == full.end() || *b != *f) return std::nullopt;
    }
    if (f == full.end()) return std::nullopt;
    // The result keeps the folder as the caller wrote it, with links unresolved; only parts such
    // as "." are tidied away.
    return (fs::path(folder) / name).lexically_normal().string();
}

// Turns the text into entries keyed by the first cell of a line. With rowstart 1, names
// "FileName,MD5,Length" and the line "a.bin,ab12,40", the key "a.bin" gets MD5 = "ab12" and Length
// = "40". A linestart outside the text gives an empty manifest.
PatchMgr::Manifest PatchMgr::getData(const std::string& text) const {
    Manifest result;
    const char sep = splitword.empty() ? ',' : splitword[0];
    const std::vector<std::string_view> lines = ManifestLines(text);
    if (linestart < 0 || static_cast<std::size_t>(linestart) >= lines.size()) return result;
    const std::vector<std::string_view> names = Cells(lines[linestart], sep);
    const std::size_t firstColumn = rowstart < 0 ? 0 : static_cast<std::size_t>(rowstart);
    for (std::size_t i = static_cast<std::size_t>(linestart); i < lines.size(); ++i) {
        const std::vector<std::string_view> cells = Cells(lines[i], sep);
        const std::string key(cells[0]);
        // The first line with a given key wins; later duplicates are dropped.
        if (key.empty() || result.Contains(key)) continue;
        ManifestEntry entry;
        // A short line leaves its last fields out, and cells beyond the named columns are ignored.
        for (std::size_t j = firstColumn; j < cells.size() && j < names.size(); ++j) {
            if (j == 1 && names[j].empty()) continue;
            entry.TryAdd(std::string(names[j]), std::string(cells[j]));
        }
        result.TryAdd(key, std::move(entry));
    }
    return result;
}

// Progress text is sent again and again, so a text is logged only when it changes, while the label
// callback gets every call.
void PatchMgr::SetPatchLable(const std::string& text) {
    if (text != lastLabel_) {
        eng::Log::Info(text);
        lastLabel_ = text;
    }
    if (PatchLabel) PatchLabel(text);
}

void PatchMgr::DownLoadPatchFiles() {
    if (downloadThread.joinable()) {
        if (!threadDone_) {
            eng::Log::Warning("[PatchMgr] a download is already running");
            return;
        }
        // A finished thread stays joinable until joined, and assigning a new one over it would end
        // the process.
        downloadThread.join();
    }
    // The flags, the client and the count are all set before the thread starts. From then until
    // the join the queue belongs to the worker and is used without a lock.
    downloadStatus = false;
    cancel_ = false;
    threadDone_ = false;
    downloadClient_ = std::make_unique<eng::HttpClient>();
    downloadClient_->SetTimeouts({downloadTimeoutMs, downloadTimeoutMs, downloadTimeoutMs});
    downloadDir_ = FileSystem::LocalDocumentPath();
    patchMode = EnumPatchMode::Patching;
    downloadTotalCount = static_cast<int>(DownloadFileInfoQueue.size());
    downloadThread = std::thread(&PatchMgr::DownFileThread, this);
}

// Sleeps between failures but wakes as soon as a cancel comes, so stopping does not have to wait
// out the pause.
void PatchMgr::Pause(int ms) {
    std::unique_lock lock(threadMutex_);
    threadCv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return cancel_.load(); });
}

// The worker's body. A failed file does not stop the ones after it; it only keeps the manifest
// from being written, so the next check still sees the device as out of date.
void PatchMgr::DownFileThread() {
    bool anyFailed = false;
    while (!cancel_ && !DownloadFileInfoQueue.empty()) {
        DownloadFileInfo info = std::move(DownloadFileInfoQueue.front());
        DownloadFileInfoQueue.pop_front();
        // The manifest goes last: until it is written the device's manifest still names the old files.
        if (info.fileName == kManifestName && !DownloadFileInfoQueue.empty()) {
            DownloadFileInfoQueue.push_back(std::move(info));
            info = std::move(DownloadFileInfoQueue.front());
            DownloadFileInfoQueue.pop_front();
        }
        {
            std::lock_guard lock(nameMutex_);
            curDownloadFileName_ = info.fileName;
        }
        const std::string url = PatchFileUrl(info.fileName);
        const std::optional<std::string> local = SafePathIn(downloadDir_, info.fileName);
        // Counts files begun, including those skipped below, so the progress shown moves on after
        // a failure too.
        index += 1;
        if (!local) {
            eng::Log::Warning("[PatchMgr] unsafe file name in the download, skipped: " + info.fileName);
            continue;
        }
        if (info.fileName == kManifestName && anyFailed) {
            // Writing it would record the failed files as current, and they would never be fetched again.
            eng::Log::Warning("[PatchMgr] mainfest.csv is not updated: a file of this download failed");
            continue;
        }
        // Out of time, the loop still empties the queue but sends no more requests; the failure
        // mark keeps the old manifest.
        if (PastDeadline()) {
            anyFailed = true;
            eng::Log::Warning("[PatchMgr] out of time before " + info.fileName +
                              "; it is fetched at a later start");
            continue;
        }
        if (!DownloadOne(info, url, *local)) {
            anyFailed = true;
            if (!cancel_ && !PastDeadline()) Pause(failurePauseMs);
            continue;
        }
    }
    // Reached with a cancel, a failure or neither; only the last lets the device's manifest name
    // the new files.
    if (!cancel_ && !anyFailed && pendingManifest_) {
        if (const auto path = SafePathIn(downloadDir_, kManifestName))
            FileSystem::WriteAllBytes(*path, pendingManifest_->data(), pendingManifest_->size());
    }
    downloadStatus = true;
    patchMode = EnumPatchMode::PatchOver;
    {
        // Set under the lock, so StopDownloadThread cannot test the flag, miss the change and then
        // sleep through the notification.
        std::lock_guard lock(threadMutex_);
        threadDone_ = true;
    }
    threadCv_.notify_all();
}

// Downloads into "<name>.part" beside the file, resuming a part left by an earlier start; the
// file itself is replaced only by a part that is complete and matches the manifest.
bool PatchMgr::DownloadOne(const DownloadFileInfo& info, const std::string& url, const std::string& local) {
    eng::HttpClient& http = *downloadClient_;
    http.SetTimeouts({downloadTimeoutMs, downloadTimeoutMs, downloadTimeoutMs, std::max(1, RemainingMs())});
    // The manifest's length is the most that may be written; without one the general maximum
    // applies.
    const std::int64_t limit = info.fileLenghth > 0 ? info.fileLenghth : maxFileBytes;
    const eng::HttpResponse probe = http.GetContentLength(url);
    if (!probe.ok) {
        if (!probe.cancelled)
            eng::Log::Warning("[PatchMgr] cannot reach " + info.fileName + ": " + probe.error);
        return false;
    }
    if (probe.contentLength > limit) {
        eng::Log::Warning(fmt::format("[PatchMgr] {0} is {1} bytes on the server, more than the {2} expected",
                                      info.fileName, probe.contentLength, limit));
        return false;
    }
    std::error_code ec;
    const std::string part = local + ".part";
    fs::create_directories(fs::path(local).parent_path(), ec);
    std::int64_t have = 0;
    if (fs::is_regular_file(part, ec)) {
        const auto size = fs::file_size(part, ec);
        have = ec ? 0 : static_cast<std::int64_t>(size);
        // A part longer than the file is not a beginning of it.
        if (have > limit || (probe.contentLength >= 0 && have > probe.contentLength)) {
            fs::remove(part, ec);
            have = 0;
        }
    }
    // "ab" keeps the bytes already there and writes behind them; "wb" starts an empty file.
    std::FILE* file = std::fopen(part.c_str(), have > 0 ? "ab" : "wb");
    if (!file) {
        eng::Log::Warning("[PatchMgr] cannot write " + info.fileName);
        return false;
    }
    // Bytes from an earlier start count as downloaded, so the progress does not begin again at
    // zero.
    curTotalDownloadedLength += have;
    curDownloadedLength = have;
    // A part of 500 bytes for a file of 500 needs no transfer, and a range request starting at 500
    // would have nothing to return. It still has to pass the check below.
    const bool complete = have > 0 && probe.contentLength >= 0 && have == probe.contentLength;
    if (complete) {
        const bool closed = std::fclose(file) == 0;
        // Closed before the check, so the digest and the rename see a finished file.
        return closed && VerifyAndPlace(info, part, local);
    }
    const std::int64_t from = have;
    bool writeFailed = false, tooLong = false;
    const eng::HttpResponse res = http.GetStream(
        url, from,
        [&](const eng::HttpResponse& head) {
            const ResumeAction action = ResumeFrom(from, head);
            if (action == ResumeAction::Refuse) return false;
            const std::int64_t start = action == ResumeAction::Restart ? 0 : from;
            // Stops before the first byte is written: resuming at 400 with 700 more announced
            // gives 1100, over a limit of 1000. After a restart the count begins at 0.
            if (head.contentLength >= 0 && start + head.contentLength > limit) {
                tooLong = true;
                return false;
            }
            if (action == ResumeAction::Restart) {
                // The server sent the whole file: start it over.
                if (!std::freopen(part.c_str(), "wb", file)) {
                    // freopen closes the old stream even when it fails, so the pointer must not
                    // reach the fclose below.
                    file = nullptr;
                    writeFailed = true;
                    return false;
                }
                // Takes back the resumed bytes counted earlier, because the server now sends them
                // again.
                curTotalDownloadedLength -= curDownloadedLength.load();
                curDownloadedLength = 0;
            }
            return true;
        },
        [&](const char* data, std::size_t size) {
            // Checked for each block as well, since the head may give no length or a wrong one.
            if (curDownloadedLength.load() + static_cast<std::int64_t>(size) > limit) {
                tooLong = true;
                return false;
            }
            if (std::fwrite(data, 1, size, file) != size) {
                writeFailed = true;
                return false;
            }
            curTotalDownloadedLength += static_cast<std::int64_t>(size);
            curDownloadedLength += static_cast<std::int64_t>(size);
            return true;
        });
    bool closed = true;
    if (file) closed = std::fflush(file) == 0 && std::fclose(file) == 0;
    // Tested before res.ok: a transfer stopped for its length must lose its part, whereas an
    // ordinary broken transfer keeps it for resuming.
    if (tooLong) {
        fs::remove(part, ec);
        eng::Log::Warning(fmt::format("[PatchMgr] {0} is longer than the {1} bytes expected; it is not used",
                                      info.fileName, limit));
        return false;
    }
    if (writeFailed || !closed) {
        eng::Log::Warning("[PatchMgr] cannot write " + info.fileName);
        return false;
    }
    if (!res.ok) {
        // The part stays: the next start resumes it.
        if (!res.cancelled)
            eng::Log::Warning("[PatchMgr] download of " + info.fileName + " failed: " + res.error);
        return false;
    }
    return VerifyAndPlace(info, part, local);
}

// Accepts the part by its MD5 if the manifest gives one, otherwise by its length, and with neither
// as it is. The caller must have closed the file.
bool PatchMgr::VerifyAndPlace(const DownloadFileInfo& info, const std::string& part,
                              const std::string& local) {
    std::error_code ec;
    bool good = true;
    if (!info.md5.empty()) {
        const std::optional<std::string> md5 = eng::Md5::HexOfFile(part);
        good = md5 && SameMd5(*md5, info.md5);
    } else if (info.fileLenghth > 0) {
        const auto size = fs::file_size(part, ec);
        good = !ec && static_cast<std::int64_t>(size) == info.fileLenghth;
    }
    if (!good) {
        // A bad part has to go, or the next start would append to it or take it as complete.
        fs::remove(part, ec);
        eng::Log::Warning("[PatchMgr] MD5 mismatch, the file is removed to be fetched again: " +
                          info.fileName);
        return false;
    }
    // A rename replaces the old file in one step: a reader sees the old file or the new one.
    fs::rename(part, local, ec);
    if (ec) {
        eng::Log::Warning("[PatchMgr] cannot put " + info.fileName + " in place: " + ec.message());
        fs::remove(part, ec);
        return false;
    }
    return true;
}

void PatchMgr::Update() {
    const EnumPatchMode mode = patchMode.load();
    if (mode == EnumPatchMode::Null || mode == EnumPatchMode::Release) return;
    // The deadline covers waiting for the server as well as downloading. A download that has
    // already reported its end is not turned into an offline start.
    if ((mode == EnumPatchMode::PatchList || mode == EnumPatchMode::Patching) && !downloadStatus &&
        PastDeadline()) {
        GoOnOffline(fmt::format("the patch step did not end within {0} s", g_deadlineSeconds));
        return;
    }
    if (mode == EnumPatchMode::Patching) {
        // The text is rebuilt on every fifth frame only; a finished worker is left to the branch
        // below, once the mode has changed too.
        if (downloadStatus || eng::Time::frameCount() % 5 != 0) return;
        patchStringBuilder.clear();
        auto out = std::back_inserter(patchStringBuilder);
        {
            std::lock_guard lock(nameMutex_);
            fmt::format_to(out, "正在下载：{0}\n", curDownloadFileName_);
        }
        fmt::format_to(out, "已经下载：{0}/{1}\n", curTotalDownloadedLength.load(), TotalDownloadLength);
        fmt::format_to(out, "已经下载个数：{0}/{1}\n", index.load(), downloadTotalCount);
        SetPatchLable(patchStringBuilder);
        return;
    }
    // The worker only raises this flag. Closing happens here because Dispose joins the worker,
    // which a thread cannot do to itself. Clearing the flag keeps the end from running twice.
    if (downloadStatus) {
        downloadStatus = false;
        SetPatchLable("更新完成...");
        eng::Log::Warning("End DownLoadPatchFiles Thread");
        Announce();
        Dispose();
    }
}

void PatchMgr::StopPatchRoutines() {
    // Besides stopping the routines, the flag is what FirstRelease and getVersionAndUrl test
    // between their steps.
    routinesStopped_ = true;
    StopAllRoutines();
}

// Blocks the caller until the worker has ended. Repeated calls are fine: once joined, the thread
// is no longer joinable.
void PatchMgr::StopDownloadThread() {
    if (!downloadThread.joinable()) return;
    {
        // The flag changes under the mutex that Pause waits with, so the wake-up cannot fall
        // between its test and its sleep.
        std::lock_guard lock(threadMutex_);
        cancel_ = true;
    }
    threadCv_.notify_all();
    // A cancel can land just before a connection opens: repeat it until the thread has ended.
    std::unique_lock lock(threadMutex_);
    while (!threadDone_) {
        // The lock is let go during the cancel, because the worker needs it to report its end. The
        // cancel is repeated about every 20 ms until then.
        lock.unlock();
        if (downloadClient_) downloadClient_->Cancel();
        lock.lock();
        threadCv_.wait_for(lock, std::chrono::milliseconds(20), [this] { return threadDone_.load(); });
    }
    lock.unlock();
    downloadThread.join();
}

void PatchMgr::Dispose() {
    StopPatchRoutines();
    // Must come before the queue and the pending manifest are cleared, as the worker reads both
    // without a lock.
    StopDownloadThread();
    DownloadFileInfoQueue.clear();
    pendingManifest_.reset();
    if (PatchLabel) {
        // The label is blanked once more and the callback dropped, so the object behind it is not
        // called after the patch step.
        PatchLabel("");
        PatchLabel = nullptr;
    }
    patchMode = EnumPatchMode::Null;
    SingletonComponent<PatchMgr>::Dispose();
}

// The object can also be destroyed without Dispose, for instance along with its scene, and the
// worker must not outlive it.
void PatchMgr::OnDestroy() {
    StopDownloadThread();
}

}  // namespace game
