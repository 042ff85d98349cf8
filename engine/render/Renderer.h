#pragma once
// The drawing backend seen from the engine: once per frame it receives what the main camera
// sees. The pointers in a RenderFrame are valid only during the Render call.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/DebugLines.h"

namespace eng {

class Mesh;
class Material;
class GameObject;
class ParticleSystem;
class TextMesh;
class Texture;
class UiDrawList;
class UiPainter;
struct Particle;

struct DrawItem {
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    const Material* material = nullptr;  // null: the backend's default material
    glm::mat4 localToWorld{1.f};
    const GameObject* object = nullptr;
};

struct ParticleDraw {
    const ParticleSystem* system = nullptr;
    const Material* material = nullptr;
    glm::mat4 simulationToWorld{1.f};
    std::span<const Particle> particles;
};

struct TextDraw {
    const TextMesh* text = nullptr;
    glm::mat4 localToWorld{1.f};
};

// The sun of the frame: the scene's first Light, or a default one.
struct LightInfo {
    bool fromScene = false;
    glm::vec3 direction{0.f, -1.f, 0.f};  // the way the light travels
    glm::vec3 color{1.f};                 // times the intensity
    glm::vec3 ambientSky{0.6f};
    glm::vec3 ambientGround{0.4f};
};

struct RenderFrame {
    std::uint64_t frame = 0;
    bool hasCamera = false;
    glm::mat4 view{1.f};
    glm::mat4 projection{1.f};
    glm::vec3 cameraPosition{0.f};
    glm::vec4 clearColor{0.f, 0.f, 0.f, 1.f};
    int width = 0;
    int height = 0;
    std::vector<DrawItem> items;
    std::vector<ParticleDraw> particles;
    std::vector<TextDraw> texts;
    LightInfo light;
    std::span<const DebugLine> lines;  // world space, drawn with the scene through the camera
    const UiDrawList* ui = nullptr;    // screen overlay, painted last; null when nothing draws UI
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual std::string_view name() const = 0;
    // False for a backend that draws nothing: the frame is then not even gathered.
    virtual bool WantsFrames() const { return true; }
    virtual void Render(const RenderFrame& frame) = 0;
    // The backend's UI painter, for text measurement by UI layout; null when nothing is drawn.
    virtual UiPainter* uiPainter() { return nullptr; }
    // The frame drawn last, as a texture of its size (bottom row first). Meant for the end of the
    // frame, before it is presented. Null with the reason when there is no such frame.
    virtual std::shared_ptr<Texture> CaptureFrame(std::string& error) {
        error = "the " + std::string(name()) + " renderer draws no pixels";
        return nullptr;
    }
};

// Headless runs: no pixels, no cost.
class NullRenderer final : public Renderer {
public:
    std::string_view name() const override { return "null"; }
    bool WantsFrames() const override { return false; }
    void Render(const RenderFrame&) override { ++frames_; }
    std::uint64_t framesRendered() const { return frames_; }

private:
    std::uint64_t frames_ = 0;
};

}  // namespace eng
