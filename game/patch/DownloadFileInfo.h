#pragma once
#include <cstdint>
#include <string>

namespace game {

// One file to copy from the package or to download: its path below the asset folder (also its
// manifest key), the length and the MD5 text the manifest gives.
struct DownloadFileInfo {
    std::string fileName;
    std::int64_t fileLenghth = 0;
    std::string md5;
};

}  // namespace game
