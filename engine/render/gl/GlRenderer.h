#pragma once
// The OpenGL 3.3 core backend: lit meshes, debug lines, particle billboards, world-space text and
// the UI overlay, drawn into the current context's framebuffer. Made by the window once its
// context is current; keeps GL out of this header.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

namespace eng {

class UiPainter;

class GlRenderer final : public Renderer {
public:
    // Null (with the reason) when the current context cannot run the renderer.
    static std::unique_ptr<GlRenderer> Create(std::string& error);
    ~GlRenderer() override;

    std::string_view name() const override { return "gl"; }
    void Render(const RenderFrame& frame) override;

    UiPainter* uiPainter() override;
    // Waits until the GPU has finished what was sent (timings).
    void Finish() const;

    // The framebuffer as drawn so far, RGBA8 with the top row first.
    bool ReadPixels(int width, int height, std::vector<std::uint8_t>& out) const;
    std::shared_ptr<Texture> CaptureFrame(std::string& error) override;

    struct Stats {
        int drawCalls = 0;
        std::size_t triangles = 0;
        std::uint64_t frames = 0;
    };
    const Stats& stats() const;

private:
    struct Impl;
    explicit GlRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
