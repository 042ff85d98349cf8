#pragma once
// Where the game's own files live and the file operations the patch step and the shop data use.
// The packaged assets are the installed assets folder; the device's copy lives under the
// persistent data folder in "AssetsAndroid/".
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

enum class SearchOption { TopDirectoryOnly, AllDirectories };

class FileSystem {
public:
    // The installed assets folder, ending with "/".
    static const std::string& PackagePath();
    // The package folder as a "file://" address.
    static const std::string& LocalPackagePath();
    // The device's asset folder under the persistent data folder, ending with "/AssetsAndroid/".
    static const std::string& LocalDocumentPath();
    static const std::string& PlatformPath();
    // The player's own files, beside (not inside) the device's asset folder, so that no patch
    // manifest can name them; ends with "/".
    static std::string PlayerFilesPath();
    // The path of the player's file `name` there. A file of that name an older version kept in
    // the asset folder is moved over first.
    static std::string PlayerFile(const std::string& name);

    static std::string GetUserDocumentPath();
    static std::string GetAndroidDocumentsPath();
    static std::string GetiPhoneDocumentsPath();
    static std::string GetWindowsDocumentsPath();

    static bool Exists(const std::string& file_path);
    static bool CheckEXT(const std::string& fileName);
    // Files under `path` matching `searchPattern` ("*" and "?" wildcards) that pass CheckEXT, with the
    // assets folder replaced by "Assets".
    static std::vector<std::string> getAllFilesPath(const std::string& path, const std::string& searchPattern,
                                                    SearchOption searchOption);
    static std::vector<std::string> getAllFilesPathEX(const std::string& path,
                                                      const std::string& searchPattern,
                                                      SearchOption searchOption);
    static std::vector<std::string> getAllDirPath(const std::string& path, const std::string& searchPattern,
                                                  SearchOption searchOption);

    static std::string ReadFileLineOne(const std::string& path);
    static std::optional<std::vector<std::uint8_t>> ReadFileByte(const std::string& path);
    static std::optional<std::vector<std::string>> ReadFileLines(const std::string& path);

    // Writes to a temporary name beside the file and renames it into place, so a failed write never
    // leaves half a file. False (with an error logged) when anything fails.
    static bool WriteAllBytes(const std::string& path, const std::vector<std::uint8_t>& data);
    static bool WriteAllBytes(const std::string& path, const std::vector<std::uint8_t>& data,
                              std::size_t start, std::size_t count);
    static bool WriteAllBytes(const std::string& path, const void* data, std::size_t count);

    static bool CreateDirIfNotExist(const std::string& dir);
    static bool ReleaseFilesFromDirToDir(const std::string& from, const std::string& to);
    // Copies `from` into `to` (which ends with a separator), sub-folders included, overwriting files.
    static bool CopyFolder(const std::string& from, const std::string& to);
};

}  // namespace game
