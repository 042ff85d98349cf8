/*
 * Holds an RGBA image as bytes, converts between bytes and 0..1 colours, and loads image files.
 * Pixel (x, y) starts at byte (y * width + x) * 4, with y counted from the bottom row. A
 * successful SetPixel or SetPixels raises version_, so a holder of an uploaded copy can tell that
 * the image changed.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <stb_image.h>

namespace eng {
namespace {
std::uint8_t ToByte(float v) {
    // Rounds to the nearest step after clamping, so 0.5 becomes 128 and 1.7 becomes 255.
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}
}  // namespace

Texture::Texture(int width, int height, const glm::vec4& fill)
    : width_(std::max(width, 1)), height_(std::max(height, 1)) {
    pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    for (std::size_t i = 0; i < pixels_.size(); i += 4)
        for (int c = 0; c < 4; ++c) pixels_[i + static_cast<std::size_t>(c)] = ToByte(fill[c]);
}

glm::vec4 Texture::GetPixel(int x, int y) const {
    // A default-constructed texture has no pixels, and its zero size would give clamp an upper
    // bound below the lower one.
    if (pixels_.empty()) return glm::vec4(0.f);
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
    return glm::vec4(pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]) / 255.f;
}

void Texture::SetPixel(int x, int y, const glm::vec4& color) {
    // Writes outside the image are dropped, not clamped as reads are, and leave version_ alone.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
    for (int c = 0; c < 4; ++c) pixels_[i + static_cast<std::size_t>(c)] = ToByte(color[c]);
    ++version_;
}

bool Texture::SetPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    if (width < 1 || height < 1 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return false;
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    ++version_;
    return true;
}

std::shared_ptr<Texture> Texture::LoadFromFile(const std::string& path, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels whatever the file holds, so the rows below are w *
    // 4 bytes.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        error = "cannot read the image " + path + (why ? std::string(": ") + why : std::string());
        return nullptr;
    }
    // Files store the top row first; textures keep the bottom row first.
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    std::vector<std::uint8_t> rgba(row * static_cast<std::size_t>(h));
    // With h = 3, row 0 of the texture comes from file row 2.
    for (int y = 0; y < h; ++y)
        std::copy_n(data + row * static_cast<std::size_t>(h - 1 - y), row,
                    rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)));
    stbi_image_free(data);
    auto t = std::make_shared<Texture>();
    t->name = std::filesystem::path(path).stem().string();
    t->SetPixels(w, h, std::move(rgba));
    return t;
}

std::shared_ptr<const Texture> Texture::White() {
    // Built once on the first call and then shared, which is why it is const.
    static const std::shared_ptr<const Texture> white = [] {
        auto t = std::make_shared<Texture>(1, 1, glm::vec4(1.f));
        t->name = "white";
        return t;
    }();
    return white;
}

}  // namespace eng
