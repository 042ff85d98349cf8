/*
 * Checks the image and the target folder, encodes to a temporary file and renames it, so a failing
 * step leaves the target untouched.
 */
#include "engine/render/Screenshot.h"

#include <filesystem>

#include <stb_image_write.h>

namespace eng {

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error) {
    namespace fs = std::filesystem;
    // Casting before multiplying keeps large sizes from overflowing int; a 2 x 2 image needs
    // exactly 16 bytes.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        error = "no image to write";
        return false;
    }
    if (path.empty()) {
        error = "no file name given";
        return false;
    }
    const fs::path target(path);
    std::error_code ec;
    // A bare file name has no parent path and skips the folder check.
    if (target.has_parent_path() && !fs::is_directory(target.parent_path(), ec)) {
        error = "the folder " + target.parent_path().string() + " does not exist";
        return false;
    }
    // The temporary file sits in the target's folder, so the rename does not cross file systems.
    const fs::path temp = target.string() + ".part";
    if (!stbi_write_png(temp.c_str(), width, height, 4, rgba.data(), width * 4)) {
        fs::remove(temp, ec);
        error = "cannot write " + temp.string();
        return false;
    }
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        error = "cannot move the image into place at " + path;
        return false;
    }
    return true;
}

}  // namespace eng
