/*
 * Derives the game's folders from the engine's asset and persistent data paths, and lists, reads,
 * writes and copies files there. Paths are plain strings joined by appending, so folder paths are
 * built to end with a slash. Listings go through Walk, whole-file reads through ReadAll, and
 * writes end in the one WriteAllBytes that works through a temporary file; CopyFolder combines
 * reading and writing. File system failures are mostly logged and reported as false, an empty
 * optional or a shorter list.
 */
#include "game/data/FileSystem.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace game {

namespace fs = std::filesystem;

namespace {

// An empty path becomes "/".
std::string WithSlash(std::string p) {
    if (p.empty() || p.back() != '/') p += '/';
    return p;
}

// A path text kept once made; rebuilt only when what it is made from changes (a new engine in
// the same process, as tests do).
struct CachedPath {
    std::string source;
    std::string value;
    // Needed because an empty source equals the initial one: without the flag, a first call with
    // an empty path would return an empty value instead of calling make.
    bool made = false;
    template <class F>
    const std::string& Get(const std::string& from, F&& make) {
        if (!made || source != from) {
            source = from;
            value = make(from);
            made = true;
        }
        // The reference is to the cached string itself, so a caller holding it sees the text
        // change after a rebuild; copy it to keep the old one.
        return value;
    }
};

CachedPath m_PackagePath, m_LocalPackagePath, m_LocalDocumentPath;

bool Matches(const char* pattern, const char* text) {
    // Wildcards "*" and "?", iterative with one back-track point.
    const char* star = nullptr;
    // The latest star first matches nothing; on a later mismatch it takes one more character from
    // here and the rest of the pattern is tried again. For "*.txt" and "a.b.txt", the try at the
    // first dot fails on "b", and the star grows until it covers "a.b".
    const char* retry = nullptr;
    while (*text) {
        if (*pattern == '?' || *pattern == *text) {
            ++pattern;
            ++text;
        } else if (*pattern == '*') {
            star = pattern++;
            retry = text;
        } else if (star) {
            pattern = star + 1;
            text = ++retry;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    // The text is used up here, so anything left in the pattern other than stars means no match:
    // "ab?" does not match "ab".
    return *pattern == '\0';
}

// Visits entries in no particular order, which is why the listing methods sort their results. An
// error ends the walk and is logged once, but entries already visited stay with the caller. A path
// that cannot be opened visits nothing.
template <class Visit>
void Walk(const std::string& path, SearchOption option, Visit&& visit) {
    std::error_code ec;
    if (option == SearchOption::AllDirectories) {
        for (fs::recursive_directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
            visit(*it);
    } else {
        for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) visit(*it);
    }
    if (ec) eng::Log::Error("[FileSystem] cannot list " + path + ": " + ec.message());
}

std::optional<std::string> ReadAll(const std::string& path) {
    // Binary mode keeps the bytes exactly as stored, as ReadFileByte and CopyFolder need;
    // SplitLines deals with carriage returns itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        eng::Log::Error("[FileSystem] cannot read " + path);
        return std::nullopt;
    }
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        eng::Log::Error("[FileSystem] error while reading " + path);
        return std::nullopt;
    }
    return s;
}

// Takes both "\n" and "\r\n" endings. A final line break adds no extra line, while blank lines
// inside are kept: "a\r\n\nb\n" gives "a", "" and "b". Empty text gives no lines.
std::vector<std::string> SplitLines(const std::string& s) {
    std::vector<std::string> lines;
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t j = s.find('\n', i);
        if (j == std::string::npos) j = s.size();
        std::string line = s.substr(i, j - i);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        i = j + 1;
    }
    return lines;
}

// The name stays in the target's folder so that the later rename does not cross file systems. The
// counter separates threads and repeated writes in one process; the random part makes a clash
// between processes unlikely.
std::string TempName(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937 rng{std::random_device{}()};
    return target.string() + ".tmp-" + std::to_string(rng() % 1000000) + "-" + std::to_string(counter++);
}

}  // namespace

const std::string& FileSystem::PackagePath() {
    return m_PackagePath.Get(eng::Application::assetsPath(),
                             [](const std::string& a) { return WithSlash(a); });
}

const std::string& FileSystem::LocalPackagePath() {
    return m_LocalPackagePath.Get(PackagePath(), [](const std::string& p) { return "file://" + p; });
}

const std::string& FileSystem::LocalDocumentPath() {
    return m_LocalDocumentPath.Get(GetUserDocumentPath(),
                                   [](const std::string& d) { return d + PlatformPath(); });
}

const std::string& FileSystem::PlatformPath() {
    static const std::string kPlatform = "AssetsAndroid/";
    return kPlatform;
}

std::string FileSystem::PlayerFilesPath() {
    return GetUserDocumentPath() + "Player/";
}

std::string FileSystem::PlayerFile(const std::string& name) {
    const std::string path = PlayerFilesPath() + name;
    std::error_code ec;
    // A file already in the new place wins, and an old one of the same name is then left
    // untouched.
    if (fs::exists(path, ec)) return path;
    const std::string old = LocalDocumentPath() + name;
    if (!fs::is_regular_file(old, ec)) return path;
    if (!CreateDirIfNotExist(PlayerFilesPath())) return path;
    for (const std::string suffix : {"", ".unreadable"}) {
        if (!fs::is_regular_file(old + suffix, ec)) continue;
        fs::rename(old + suffix, path + suffix, ec);
        if (ec) {
            // Another file system: copy, and drop the old one only once the copy is in place.
            fs::copy_file(old + suffix, path + suffix, fs::copy_options::overwrite_existing, ec);
            if (!ec) fs::remove(old + suffix, ec);
        }
        if (ec) {
            eng::Log::Error("[FileSystem] cannot move " + old + suffix + " to " + path + suffix + ": " +
                            ec.message());
            return old;  // keep using it where it is rather than start empty
        }
    }
    eng::Log::Info("[FileSystem] moved " + old + " to " + path);
    return path;
}

// The one place that picks the platform's folder; the player's files and the device's asset folder
// both follow from it.
std::string FileSystem::GetUserDocumentPath() {
    return GetAndroidDocumentsPath();
}

std::string FileSystem::GetAndroidDocumentsPath() {
    return eng::Application::persistentDataPath() + "/";
}

std::string FileSystem::GetiPhoneDocumentsPath() {
    std::string p = eng::Application::assetsPath();
    // Drops the last five characters and then the last path component: "/var/App/Game.app/Data"
    // becomes "/var/App/Game.app", then "/var/App", and the result is "/var/App/Library/". A path
    // of five characters or fewer gives "/Library/".
    p = p.size() > 5 ? p.substr(0, p.size() - 5) : std::string();
    const auto slash = p.rfind('/');
    if (slash != std::string::npos) p = p.substr(0, slash);
    return p + "/Library/";
}

std::string FileSystem::GetWindowsDocumentsPath() {
    return eng::Application::assetsPath() + "/../";
}

// False for a folder, and also when the path cannot be examined.
bool FileSystem::Exists(const std::string& file_path) {
    std::error_code ec;
    return fs::is_regular_file(file_path, ec);
}

// Compares endings with case, so "a.ttf" and "a.TTF" pass but "a.TXT" does not.
bool FileSystem::CheckEXT(const std::string& fileName) {
    static const char* const kExt[] = {".prefab", ".txt", ".lua", ".csv", ".ogg", ".wav", ".TTF", ".ttf"};
    for (const char* e : kExt) {
        const std::size_t n = std::char_traits<char>::length(e);
        if (fileName.size() >= n && fileName.compare(fileName.size() - n, n, e) == 0) return true;
    }
    return false;
}

std::vector<std::string> FileSystem::getAllFilesPathEX(const std::string& path,
                                                       const std::string& searchPattern,
                                                       SearchOption searchOption) {
    std::vector<std::string> out;
    Walk(path, searchOption, [&](const fs::directory_entry& e) {
        std::error_code ec;
        if (!e.is_regular_file(ec)) return;
        const std::string name = e.path().filename().string();
        // The pattern sees only the file name, not its folders, and the extension list applies as
        // well: "*.json" finds nothing, whatever the folder holds.
        if (Matches(searchPattern.c_str(), name.c_str()) && CheckEXT(name)) out.push_back(e.path().string());
    });
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> FileSystem::getAllFilesPath(const std::string& path,
                                                     const std::string& searchPattern,
                                                     SearchOption searchOption) {
    std::vector<std::string> out = getAllFilesPathEX(path, searchPattern, searchOption);
    // With assets in "/app/assets", the path "/app/assets/lua/a.lua" becomes "Assets/lua/a.lua".
    // The check for an empty assets path matters because an empty string is found at position 0,
    // which would put "Assets" in front of every path.
    const std::string& data = eng::Application::assetsPath();
    for (auto& p : out)
        if (!data.empty())
            if (const auto at = p.find(data); at != std::string::npos) p.replace(at, data.size(), "Assets");
    return out;
}

// Unlike the file listings this applies no extension list, and `path` itself is not among the
// results.
std::vector<std::string> FileSystem::getAllDirPath(const std::string& path, const std::string& searchPattern,
                                                   SearchOption searchOption) {
    std::vector<std::string> out;
    Walk(path, searchOption, [&](const fs::directory_entry& e) {
        std::error_code ec;
        if (!e.is_directory(ec)) return;
        if (Matches(searchPattern.c_str(), e.path().filename().string().c_str()))
            out.push_back(e.path().string());
    });
    std::sort(out.begin(), out.end());
    return out;
}

// An unreadable file, an empty file and a blank first line all give an empty string; use
// ReadFileLines where the difference matters.
std::string FileSystem::ReadFileLineOne(const std::string& path) {
    const auto text = ReadAll(path);
    if (!text) return {};
    const auto lines = SplitLines(*text);
    return lines.empty() ? std::string() : lines.front();
}

std::optional<std::vector<std::uint8_t>> FileSystem::ReadFileByte(const std::string& path) {
    const auto text = ReadAll(path);
    // No value means the read failed; an empty file gives an empty vector.
    if (!text) return std::nullopt;
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

std::optional<std::vector<std::string>> FileSystem::ReadFileLines(const std::string& path) {
    const auto text = ReadAll(path);
    if (!text) return std::nullopt;
    return SplitLines(*text);
}

bool FileSystem::WriteAllBytes(const std::string& path, const std::vector<std::uint8_t>& data) {
    return WriteAllBytes(path, data, 0, data.size());
}

bool FileSystem::WriteAllBytes(const std::string& path, const std::vector<std::uint8_t>& data,
                               std::size_t start, std::size_t count) {
    // Written as a subtraction so that a huge start plus count cannot wrap around. For 10 bytes
    // and start 4, a count of 6 passes and 7 is refused; start 10 with count 0 is valid and writes
    // an empty file.
    if (start > data.size() || count > data.size() - start) {
        eng::Log::Error("[FileSystem] write of " + path + ": the byte range is outside the data");
        return false;
    }
    return WriteAllBytes(path, data.data() + start, count);
}

bool FileSystem::WriteAllBytes(const std::string& path, const void* data, std::size_t count) {
    const fs::path target(path);
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    if (ec) {
        eng::Log::Error("[FileSystem] cannot create the folder of " + path + ": " + ec.message());
        return false;
    }
    const std::string temp = TempName(target);
    // The "x" makes the open fail if the name already exists, so another writer's temporary file
    // is not overwritten.
    std::FILE* f = std::fopen(temp.c_str(), "wbx");
    if (!f) {
        eng::Log::Error("[FileSystem] cannot write " + path);
        return false;
    }
    // With a count of 0 fwrite is not called, since the data pointer of an empty vector may be
    // null.
    bool ok = count == 0 || std::fwrite(data, 1, count, f) == count;
    // Flush and close stand before "&& ok" so that both run after an earlier failure too. Either
    // can report a write error that fwrite did not, and the rename must wait for their result.
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (ok) {
        fs::rename(temp, target, ec);
        ok = !ec;
    }
    if (!ok) {
        // ec holds a message only when the rename failed; a failed write, flush or close is logged
        // without a reason.
        eng::Log::Error("[FileSystem] write of " + path + " failed" +
                        (ec ? ": " + ec.message() : std::string()));
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

bool FileSystem::CreateDirIfNotExist(const std::string& dir) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return true;
    fs::create_directories(dir, ec);
    // The error code decides, not the return value, because create_directories also returns false
    // when the folder is already there.
    if (ec) {
        eng::Log::Error("[FileSystem] cannot create " + dir + ": " + ec.message());
        return false;
    }
    return true;
}

bool FileSystem::ReleaseFilesFromDirToDir(const std::string& from, const std::string& to) {
    return CopyFolder(from, to);
}

bool FileSystem::CopyFolder(const std::string& from, const std::string& to) {
    if (!CreateDirIfNotExist(to)) return false;
    bool ok = true;
    std::error_code ec;
    // The whole listing is taken before anything is copied, so a folder that cannot be fully
    // listed has none of its entries copied. Entries that are neither folders nor regular files
    // are left out.
    std::vector<fs::path> dirs, files;
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e2;
        if (it->is_directory(e2))
            dirs.push_back(it->path());
        else if (it->is_regular_file(e2))
            files.push_back(it->path());
    }
    if (ec) {
        eng::Log::Error("[FileSystem] cannot list " + from + ": " + ec.message());
        return false;
    }
    // The recursive call stands before "&& ok", so one failed folder does not stop the others from
    // being copied.
    for (const auto& d : dirs)
        ok = CopyFolder(WithSlash(d.string()), WithSlash(to) + d.filename().string() + "/") && ok;
    for (const auto& f : files) {
        const auto bytes = ReadFileByte(f.string());
        // Each file is held in memory whole and goes through WriteAllBytes, so a failed copy
        // leaves the file already at the target as it was. The remaining files are still tried,
        // and files found only in the target are kept.
        ok = bytes && WriteAllBytes(WithSlash(to) + f.filename().string(), *bytes) && ok;
    }
    return ok;
}

}  // namespace game
