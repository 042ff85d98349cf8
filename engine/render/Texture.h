#pragma once
// An RGBA8 image held in memory; a GPU backend uploads it when it draws with it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace eng {

class Texture {
public:
    Texture() = default;
    // A texture of the size filled with one colour (sizes below 1 become 1).
    Texture(int width, int height, const glm::vec4& fill = glm::vec4(1.f));

    std::string name;
    // Asks the GPU backend for a mip chain when it uploads the image (atlases seen from afar).
    bool mipmaps = false;
    int width() const { return width_; }
    int height() const { return height_; }
    // Row by row from the bottom, 4 bytes per pixel.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

    glm::vec4 GetPixel(int x, int y) const;  // clamped to the edges
    void SetPixel(int x, int y, const glm::vec4& color);
    // Replaces the whole image; false (and unchanged) when the data does not match the size.
    bool SetPixels(int width, int height, std::vector<std::uint8_t> rgba);
    std::uint64_t version() const { return version_; }

    // Reads a PNG, JPEG, BMP or TGA file; null with a reason when it cannot.
    static std::shared_ptr<Texture> LoadFromFile(const std::string& path, std::string& error);
    // A 1×1 white texture shared by materials that name no texture.
    static std::shared_ptr<const Texture> White();

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 0;
};

}  // namespace eng
