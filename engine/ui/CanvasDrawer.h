#pragma once
// Turns the enabled canvases into the renderer's UI draw list once per frame, in the UI
// system's draw order: images (flat, sprite, filled), texts with their rich-text runs and inline
// sprites, widget state tints, canvas-group alpha and rect-mask clipping. World-space canvases
// are projected through the main camera and drawn under the screen overlays.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/UiDrawList.h"

namespace eng {

class Camera;
class GameObject;
class Graphic;
class Image;
class Text;
class Texture;
class UISystem;

class CanvasDrawer final : public UiSource {
public:
    explicit CanvasDrawer(UISystem& ui);
    ~CanvasDrawer() override;

    void BuildUi(UiDrawList& out, int screenWidth, int screenHeight) override;

    // The picture a sprite name stands for: the sprite asset of that address, or, when there is
    // none, a plain white one (tinted by the graphic's colour; a warning names it once).
    std::shared_ptr<const Texture> SpriteTexture(const std::string& name);

    // An element's corners on screen, bottom-left, bottom-right, top-right, top-left.
    struct Corners {
        glm::vec2 p[4];
        // The point at (u, v) of the element's rectangle, both in 0..1.
        glm::vec2 At(float u, float v) const;
        bool Upright() const;
    };

private:
    bool Place(GameObject* go, bool overlay, const Camera* cam, Corners& out) const;
    const UiClip& ClipOf(GameObject* go, bool overlay, const Camera* cam);
    void AddImage(UiDrawList& out, Image& image, const Corners& c, const glm::vec4& color,
                  const UiClip& clip);
    void AddText(UiDrawList& out, Text& text, const Corners& c, const glm::vec4& tint, float fade,
                 const UiClip& clip);

    UISystem& ui_;
    std::vector<Graphic*> graphics_;
    std::unordered_map<std::string, std::shared_ptr<const Texture>> sprites_;
    // Per frame: the clip every visited object's masks make.
    std::unordered_map<const GameObject*, UiClip> clips_;
};

}  // namespace eng
